// The VK70 tree: code lists, jobs with their parts and the target formats; deletion on the
// instrument and the dispatch of a drag.
#include "data_exchange/drivers/k7/k7.h"

namespace travan {

bool CK7::FillTree(DriverTree*, TreeItem) {
    return false;
}
bool CK7::RefreshTree(int, int) {
    return false;
}
bool CK7::Transfer(std::string, unsigned, std::string, unsigned, intptr_t, int) {
    return false;
}
bool CK7::Delete(std::string, TreeItem) {
    return false;
}
bool CK7::ReadCodeListList() {
    return false;
}
bool CK7::ReadJobList() {
    return false;
}
bool CK7::FillCodeListItems(TreeItem) {
    return false;
}
bool CK7::FillJobItems(TreeItem) {
    return false;
}
bool CK7::FillFormatItems(TreeItem) {
    return false;
}
void CK7::BuildFormatList() {}

}  // namespace travan
