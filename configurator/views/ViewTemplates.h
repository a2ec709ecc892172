#pragma once

// The forms of the right-pane views: 310 the transmitter properties (labels and the value fields
// 1703-1709 below a strip for the radio logos), 311 "No item selected", 312 "Invalid Device".
// Child forms without caption, in dialog units of the shell dialog font.

#include "platform/qt/DialogTemplate.h"

namespace ormid::view_templates {

const platform::qt::DialogTemplate& commonPropertyForm(); // 310
const platform::qt::DialogTemplate& defaultForm();        // 311
const platform::qt::DialogTemplate& invalidDeviceForm();  // 312

} // namespace ormid::view_templates
