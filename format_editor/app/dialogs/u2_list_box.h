#pragma once
// CU2ListBox moves entries between two lists of a dialog (it owns neither): an entry carries
// its text and its item data; a moved entry goes into its sorted place, an added one at the end.
#include <QString>
#include <vector>

class QListWidget;
class QWidget;

class CU2ListBox {
public:
    // The lists of `dialog` with the ids `first` and `second`.
    CU2ListBox(QWidget* dialog, int first, int second);
    CU2ListBox(QListWidget* first, QListWidget* second) : m_pFirst(first), m_pSecond(second) {}

    void MoveToSecond();  // the first list's selected entry
    void MoveAllToSecond();
    void MoveToFirst(int index);  // -1: the second list's selected entry
    void MoveAllToFirst();
    void ResetContent();
    void AddToFirst(int data, const QString& text);
    void AddToSecond(int data, const QString& text);

    // The item data of `list`'s entries from top to bottom.
    static std::vector<int> Data(const QListWidget* list);

private:
    static void Move(QListWidget* from, QListWidget* to, int index, bool select_after);
    static void Append(QListWidget* list, int data, const QString& text);

    QListWidget* m_pFirst;
    QListWidget* m_pSecond;
};
