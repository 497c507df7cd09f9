/*
 * Holds the widgets' own messages and file filter in one table, built on the first call and shared
 * by the later ones.
 */
#include "outside/class_extensions/extension_strings.h"

namespace class_extensions {

const platform::StringTable& Strings() {
    static const platform::StringTable table{
        {IDS_DELETE_LINE, "Delete the selected line?"},
        {IDS_DELETE_LINES, "Delete the %d selected lines?"},
        {IDS_TEXT_FILTER, "Text Files (*.txt)|*.txt|All Files (*.*)|*.*||"},
        {IDS_NOT_WRITTEN, "The file could not be written."},
    };
    return table;
}

}  // namespace class_extensions
