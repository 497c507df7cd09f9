#include "settings/ui/dialog_strings.h"

#include <QApplication>
#include <QMainWindow>

#include "platform/message_box.h"
#include "platform/ui/qt_text.h"

namespace selvane::ui {

const platform::StringTable& DialogStrings() {
    static const platform::StringTable table{
        {IDS_SUPPORT_NEW, "Support new instrument"},
        {IDS_CANCEL_SUPPORT, "Cancel the support of some instrument "},
        {IDS_ALL_TERVIK, "All Tervik instruments"},
        {IDS_ALL_SUPPORTED, "All supported instruments"},
        {IDS_SUPPORT_ALL, "Support all instruments"},
        {IDS_CANCEL_ALL, "Cancel the support of all instruments"},
        {IDS_STORE_FAILED,
         "Could not load/store settings from initialization data, settings file is probably "
         "corrupted or was moved to another location."},
        {IDS_NO_COM_PORT, "COM port is not installed on your system"},
        {IDS_NO_DEFAULTS,
         "Cannot find valid default settings for the given instrument class, \n probably your "
         "initialization data is incorrect. "},
        {IDS_MAPPED_INSTRUMENT,
         "You can not remove a currently mapped instrument. \n If you want to remove this "
         "instrument, please deselect it before in the \n COM settings dialog."},
        {IDS_NO_MAPPING,
         "There is currently no instrument-port mapping, the first mapped instrument\nis now "
         "selected by default."},
        {IDS_UNREGISTERED,
         "An instrument was found mapped to a COM port, that was not registered before. \nThis "
         "can be caused by corrupted initialization data. Please register your instruments "
         "before you continue. \n\nWrong instrument: %s"},
        {IDS_PORT_INVALID,
         "Selected port（%s）invalid。\n\n it will be reset to%s，you can change the port number "
         "in the settings。"},
        {IDS_ERROR_CAPTION, "Error Message"},
        {IDS_NO_CLASS,
         "Instrument without valid instrument class was found, please\n\ncheck your installation "
         "!"},
        {IDS_NONE, "-None-"},
        {IDS_NO_TYPES, "Instrument type not available"},
        {IDS_SELECT_TYPE, "please select an instrument type"},
    };
    return table;
}

std::string Text(unsigned id) {
    return DialogStrings().Load(id);
}

void ShowErrorMessage(unsigned id) {
    std::string caption;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<QMainWindow*>(w) && !w->windowTitle().isEmpty()) {
            caption = platform::ui::ToUtf8(w->windowTitle());
            break;
        }
    if (caption.empty()) caption = Text(IDS_ERROR_CAPTION);
    platform::MessageBox(Text(id), caption, platform::MB_OK | platform::MB_ICONEXCLAMATION);
}

void ShowMessage(const std::string& text) {
    platform::MessageBox(text, {}, platform::MB_OK | platform::MB_ICONEXCLAMATION);
}

}  // namespace selvane::ui
