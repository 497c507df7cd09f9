/*
 * Holds the wording of the boxes, forms, column headers, file filters and tool bar help in one
 * table keyed by the header's ids. Some texts are more than display: the communication form
 * compares the port button's caption and the data type names with this table and derives the data
 * type from the chosen name, so rewording one of those can change behaviour.
 */
#include "alignment_editor/app/dorvek_strings.h"

namespace dorvek {

// In the filter rows a bar parts the shown text from its pattern and a double bar ends the list.
// In the command rows the line break parts the prompt from the tool tip.
const platform::StringTable& Strings() {
    // The table is built on the first call, so it does not depend on the order in which other
    // static objects are set up, and the returned reference stays good while the program runs.
    static const platform::StringTable table{
        {IDS_CREATE_CONNECTION_FAILED, "Create connection failed!"},
        {IDS_CREATE_THREAD_FAILED, "Create read and write thread failed!"},
        {IDS_PORT_OPENED, "Port is opened!"},
        {IDS_NOT_CONNECTED, "Instrument dose not connect!"},
        {IDS_CLOSE_PORT_FAILED, "Close port failed!"},
        {IDS_DOC_TITLE, "DORVEK"},
        {IDS_LINE, "Line"},
        {IDS_CIRCLE, "Circle"},
        {IDS_SPIRAL, "Spiral"},
        {IDS_END_POINT, "End Point"},
        {IDS_MAIN_POINT_FILTER, "Horizental Alighnment file (*.hln)|*.hln||"},
        {IDS_TYPE_ERROR, "Error"},
        {IDS_CROSS_POINT_FILTER, "Cross point file (*.ipt)|*.ipt||"},
        {IDS_INFORMATION, "Information!"},
        {IDS_INCOMPLETE, "Information is uncomplete!"},
        {IDS_CHAINAGE_EXISTS, "The chainage is exist, please modify!"},
        {IDS_CONFIRM_DELETE, "Are you sure to delete the record!"},
        {IDS_NOT_ENOUGH_POINTS, "Cross point is not enough!"},
        {IDS_PORT_NOT_OPEN, "Port does not open!"},
        {IDS_WRITE_FAILED, "The file could not be written; nothing was changed."},
        {IDS_STAKEOUT_RESULT, "Stakeout result"},
        {IDS_TRANSECTION, "Transection"},
        {IDS_ALIGNMENT, "Horizental Alighnment"},
        {IDS_FIXED_POINT, "Fixed Point"},
        {IDS_FIXED_POINT_FILTER, "Fixed point file (*.fpt)|*.fpt||"},
        {IDS_OPEN_PORT, "Open Port"},
        {IDS_CLOSE_PORT, "Close Port"},
        {IDS_SAVE_TABLES, "Save the changed alignment tables?"},
        {IDS_COL_INDEX, "Index"},
        {IDS_COL_CHAINAGE, "Chainage"},
        {IDS_COL_X, "X"},
        {IDS_COL_Y, "Y"},
        {IDS_COL_ANGLE, "Angle"},
        {IDS_COL_RADIUS, "Radius"},
        {IDS_COL_SPIRAL_IN, "Spiral In"},
        {IDS_COL_SPIRAL_OUT, "Spiral Out"},
        {IDS_COL_LINE_TYPE, "Line Type"},
        {IDS_ABOUT_CAPTION, "About DORVEK"},
        {IDS_ABOUT_VERSION, "Dorvek V3.2"},
        // The fly-by help and tool tips of the tool bar's buttons: their menu texts.
        {ID_DATA_ALIGNMENT, "Horizental Alighnment(H)\nHorizental Alighnment(H)"},
        {ID_DATA_COMMUNICATION, "Data Communication(T)\nData Communication(T)"},
        {ID_APP_ABOUT, "About DORVEK (A)...\nAbout DORVEK (A)..."},
    };
    return table;
}

}  // namespace dorvek
