#pragma once

// The programs' command-line rule. Words are taken in order after the program's own name: a word of
// at least two characters that begins with "-" and whose second character is not a decimal digit
// is an option ("-5" is a value word); a value word that directly follows an option is its first
// value, and later loose words are appended to the list of the option most recently seen; words
// before the first option are ignored. A repeated option keeps its first entry unchanged (a new
// first value of the repeat is dropped, later loose words still go to it). Options are compared
// case-sensitively.

#include <map>
#include <string>
#include <vector>

namespace kem::windows::system {

// Option word to its value words (possibly none), ordered by option word.
using CommandLineOptions = std::map<std::wstring, std::vector<std::wstring>>;

// Fills options from argv[1 .. argc-1] (argv[0], the program, is skipped); the number of options.
// Null words are never options and are skipped as values.
int parseCommandLine(CommandLineOptions& options, int argc, const wchar_t* const* argv);

// The same over the words of a whole command line, the program's name first.
int parseCommandLine(CommandLineOptions& options, const std::vector<std::wstring>& words);

bool isOptionWord(const wchar_t* word);

} // namespace kem::windows::system
