/*
 * Builds setting declarations that register themselves in the shared table as they are
 * constructed, and looks a declaration up by its exact key through that table.
 */
#include "foundation/config/ConfigDefault.h"

namespace kem::windows::config {

ConfigDefault::ConfigDefault(const std::int32_t& id, std::wstring key, std::wstring defaultText, bool temporary)
    : id(id), key(std::move(key)), temporary(temporary), _defaultText(std::move(defaultText))
{
    registerConstant();
}

const ConfigDefault* ConfigDefault::findByKey(std::wstring_view key)
{
    return table().findIf([key](const ConfigDefault& declared) { return declared.key == key; });
}

} // namespace kem::windows::config
