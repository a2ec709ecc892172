#pragma once

// The custom control classes that dialog tables name: "COXSeparator" (a static drawn as a caption
// with an etched line, aligned as the table's style says). The programs register them once at
// start-up, before building a dialog (later calls change nothing).
void registerCustomControls();
