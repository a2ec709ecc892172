#pragma once

// The custom control classes that dialog tables name: "COXSeparator" (a static drawn as a caption
// with an etched line, aligned as the table's style says) and "msctls_updown32" (an up-down control,
// SpinButtonCtrl, whose buddy edit the dialog sets). The programs register them once at
// start-up, before building a dialog (later calls change nothing).
void registerCustomControls();
