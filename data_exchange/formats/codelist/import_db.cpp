/*
 * Gets a writable code-list database whether or not the file exists: it tries to open, creates on
 * failure and opens again, as creating gives no handle. A new list is dated through NowAsMJD.
 */
#include "data_exchange/formats/codelist/import_db.h"

#include "data_exchange/formats/codelist/codelist_qxf.h"
#include "outside/codelist_db/dbm.h"
#include "outside/codelist_db/store.h"

int16_t OpenOrCreateCodelistDb(const std::string& folder, const std::string& fileName,
                               const std::string& listName, uint16_t listClass, int16_t* handle) {
    // Must come first, since opening and creating both go by file name within the work folder.
    if (const int16_t rc = DBM_SetWorkDB(folder.c_str()); rc != DBM_OK) return rc;
    _DBM_CODELIST list{};
    codelist_db::SetFieldText(list.fileName, sizeof list.fileName, fileName);
    int16_t rc = DBM_Open(&list, handle, DBM_OPEN_WRITE);
    if (rc != DBM_OK && rc != DBM_OPEN_WARNING) {
        codelist_db::SetFieldText(list.name, sizeof list.name, listName);
        list.created = NowAsMJD();
        list.listClass = listClass;
        rc = DBM_Create(&list);
        if (rc == DBM_OK) rc = DBM_Open(&list, handle, DBM_OPEN_WRITE);
        if (rc != DBM_OK && rc != DBM_OPEN_WARNING) return rc;
    }
    if (const int16_t level = DBM_SetSecurityLevel(*handle, 2); level != DBM_OK) {
        DBM_Close(*handle);
        return level;
    }
    return DBM_OK;
}

// Only the last extension goes: "a.b.crf" gives "a.b", and a name without a dot stays whole.
std::string ListNameOf(const std::string& fileName) {
    return fileName.substr(0, fileName.rfind('.'));
}
