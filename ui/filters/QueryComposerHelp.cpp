/*
 * Turns the name of a help button into the text shown for it. The lookup is a chain of exact
 * comparisons; the branch that matches hands its paragraphs to a helper, which translates them one
 * by one and joins them with line feeds. Nothing is cached here, so each call translates afresh,
 * and a name that matches no branch yields an empty string.
 */
#include "ui/filters/QueryComposerHelp.h"

#include <initializer_list>

#include "core/Translate.h"

namespace qel {
namespace {

// The translated paragraphs; an empty entry stands for an empty line.
std::string ComposerHelpLines(std::initializer_list<const char*> lines) {
  std::string text;
  bool first = true;
  // Entries must not be null, as the first character of each is read. {"A", "", "B"} gives A, two
  // line feeds and B, so one empty entry makes one blank line; nothing follows the last entry.
  for (const char* const line : lines) {
    // A flag rather than a test for empty text: with {"", "A"} the text is still empty at the
    // second entry, yet the line feed is due.
    if (!first) text += "\n";
    first = false;
    // An empty entry adds only its separator and is never passed to Translate.
    if (*line != '\0') text += Translate(line);
  }
  return text;
}

}  // namespace

std::string QueryComposerHelpText(const std::string_view helpButton) {
  // Adjacent literals without a comma between them form one entry and reach Translate as one
  // string. A stray comma would split a paragraph into two lookups and put a line break in its
  // middle.
  if (helpButton == "QueryComposerHelpBtn")
    return ComposerHelpLines(
        {"This dialog helps you to formulate your search query and brings you closer to the possibilities of the "
         "search.",
         "",
         "You can search for file names, file types or file content. All search options can be combined as desired.",
         "Simply fill in the required fields and the input help will automatically insert the corresponding search "
         "query into the search field.",
         "",
         "To further refine the search, you can simply adjust it yourself in the search field if necessary.",
         "",
         "Tolvane supports its own search syntax to combine different search criteria. For further information "
         "please refer to the help (F1)."});
  if (helpButton == "FileNameHelpBtn")
    return ComposerHelpLines({"You do not know the exact file name, but just parts of the name?", "",
                              "Then enter it here to get a list of all files that contain the entered word.", "",
                              "Example: 'docu'"});
  // The doubled backslashes are C++ escapes: the reader sees 'copy \(\d+\)', which matches a name
  // part such as "copy (12)".
  if (helpButton == "FileNameRegExHelpBtn")
    return ComposerHelpLines(
        {"Do you want to search very specifically and use a regular expression?", "",
         "Then enter it here to get a list of all files that matches the regular expression.", "",
         "Example: 'copy \\(\\d+\\)'"});
  if (helpButton == "ExtensionHelpBtn")
    return ComposerHelpLines(
        {"Would you like to search for files with a specific file extension?", "",
         "Then enter the extension of the file here to get a list of all files, that belong to the entered file "
         "extension.",
         "", "Example: 'txt'", "",
         "If you do not know the exact file extension, but know that it is a text file or a zipped file, simply "
         "select the desired file group from the drop-down box below."});
  // The menu path and the sample group are plain words inside the paragraphs, so renaming either
  // in the program doesn't change them here.
  if (helpButton == "FileGroupsHelpBtn")
    return ComposerHelpLines(
        {"Would you like to search for a specific type of files but you do not know the exact file extension?", "",
         "Then select a file group to which the files belong from the drop-down box.", "", "Example: 'Videos'", "",
         "If you are not satisfied with the selection of the file types, you can adapt them to your own needs at "
         "any time under 'Options > Configure file types'."});
  if (helpButton == "FileCreatorHelpBtn")
    return ComposerHelpLines(
        {"Do you want to find files created by a specific person?", "",
         "Then enter the name of the person in this field.", "", "Example: 'John'", "",
         "Note: Since some file systems like Windows do not provide a direct way to identify the initial creator, "
         "Tolvane will instead look for the \"author\" and \"owner\" of the file. These details can provide "
         "valuable clues as to the possible creator. However, note that results may vary depending on the "
         "available file metadata."});
  if (helpButton == "FileDateHelpBtn")
    return ComposerHelpLines({"Are you looking for files in a specific time period?", "",
                              "Then simply select the desired period from the drop-down menu.", "",
                              "Example: 'This month'"});
  if (helpButton == "FileContentHelpBtn")
    return ComposerHelpLines(
        {"Are you looking for files that contain a certain text?", "",
         "Simply enter the text you are looking for here to get a list of all files, that contain the entered text.",
         "",
         "To get the results you want more quickly, you should narrow your search further by using additional "
         "search criteria, e.g. the file extension or the file name."});
  // Callers can recognise an unknown name by the empty result.
  return {};
}

}  // namespace qel
