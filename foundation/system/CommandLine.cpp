/*
 * Splits argv into options and their value words, filling an ordered map whose keys are option
 * words.
 */
#include "foundation/system/CommandLine.h"

#include <cwchar>

namespace kem::windows::system {

bool isOptionWord(const wchar_t* word)
{
    // A lone "-" is too short to be an option; "--x" counts as one because its second character is
    // not a digit.
    if (word == nullptr || std::wcslen(word) < 2 || word[0] != L'-')
        return false;
    return !(word[1] >= L'0' && word[1] <= L'9');
}

int parseCommandLine(CommandLineOptions& options, int argc, const wchar_t* const* argv)
{
    // Before the first option, current is empty, and no key is ever empty, so loose words find no
    // entry and are dropped.
    options.clear();
    std::wstring current;
    for (int i = 1; i < argc; ++i) {
        const wchar_t* word = argv[i];
        if (isOptionWord(word)) {
            current = word;
            std::vector<std::wstring> values;
            // A null next word is not taken as a value; the loop skips it on the next pass.
            if (i + 1 < argc && argv[i + 1] != nullptr && !isOptionWord(argv[i + 1]))
                values.emplace_back(argv[++i]);
            // Example: prog -a x y -b -a z gives a:[x,y] and b:[], and returns 2. The repeated -a
            // keeps its entry, so its first value z is dropped.
            options.try_emplace(current, std::move(values));
            continue;
        }
        if (word == nullptr)
            continue;
        const auto entry = options.find(current);
        if (entry != options.end())
            entry->second.emplace_back(word);
    }
    return static_cast<int>(options.size());
}

int parseCommandLine(CommandLineOptions& options, const std::vector<std::wstring>& words)
{
    // The pointers are valid only while words is alive, which covers the call below.
    std::vector<const wchar_t*> argv;
    argv.reserve(words.size());
    for (const auto& word : words)
        argv.push_back(word.c_str());
    return parseCommandLine(options, static_cast<int>(argv.size()), argv.data());
}

} // namespace kem::windows::system
