/*
 * Orders, stamps and looks up codelist location records by name, path and time of last use. A name
 * is searched in two ways: through the database key, to tell whether it is still free, and within
 * a loaded list. Duplicates of a list come from one pool shared by all calls.
 */
#include "outside/class_extensions/time_ex.h"
#include "project_db/engine/record_objects.h"

int CCodelistLocationObj::CompareRecords(const _CODELISTLOCATION& a, const _CODELISTLOCATION& b,
                                         int order) {
    switch (order) {
        case 0:
            return CompareText(a.SZCODELISTNAME, b.SZCODELISTNAME, sizeof a.SZCODELISTNAME);
        case 1:
            return CompareText(a.SZCODELISTPATH, b.SZCODELISTPATH, sizeof a.SZCODELISTPATH);
        case 2:
            // The operands are swapped, so the latest use sorts first.
            return CompareNumber(b.DLASTINUSE, a.DLASTINUSE);
        default:
            return 2;
    }
}

double CCodelistLocationObj::TouchLastInUse() {
    rec_.DLASTINUSE = CTimeEx::CurrentTime();
    CTransAction transaction;
    // The transaction is aborted on a failed write, yet the new time stays in the record and is
    // returned.
    if (Write() != om::S_OKAY) transaction.Abort();
    return rec_.DLASTINUSE;
}

int ICodelistLocation::IsCodelistNameUnique(const char* name) {
    if (name == nullptr) return 0;
    CCodelistLocationKeys keys;
    keys.SetName(name);
    CCodelistLocationObj probe;
    const short status = probe.Find(keys.NameKey());
    // Only a search that ends in not found makes the name unique; any other failure answers 0,
    // like a name in use.
    return status == om::S_NOTFOUND ? 1 : 0;
}

ICodelistLocation* CCodelistLocationList::FindByName(const char* name) {
    _CODELISTLOCATION probe{};
    if (CopyField(probe.SZCODELISTNAME, sizeof probe.SZCODELISTNAME, name, true) < 0)
        return nullptr;
    return FindIn(0, probe, 0);
}

ICodelistLocations* CCodelistLocationList::Duplicate() {
    static CRecordListPool<CCodelistLocationList> pool;
    CCodelistLocationList* copy = pool.Allocate(*this);
    CopyInto(*copy);
    return copy;
}

CCodelistLocationList& CodelistLocationLookups() {
    static CCodelistLocationList list{CDbLink()};
    list.SetCompactWhenEmpty();
    return list;
}
