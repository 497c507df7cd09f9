#pragma once
// CUTreeCtrl and CUTreeItem: a tree control whose items are addressed by a 32-bit code instead
// of by item. Each item carries its code in Qt::UserRole and its image index in
// Qt::UserRole + 1. The wrapper owns the five images and one object per item, not the control.
#include <QIcon>
#include <QString>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

class QTreeWidget;
class QTreeWidgetItem;

class CUTreeItem {
public:
    static constexpr int kNoImage = 5;
    static constexpr int kCodeRole = Qt::UserRole;
    static constexpr int kImageRole = Qt::UserRole + 1;

    // Appends the item after `previous` (null for the first): level 0 is a root; a level equal
    // to the previous item's makes a sibling, one more a child, one less the parent's sibling.
    CUTreeItem(QTreeWidget* tree, const CUTreeItem* previous, int16_t level, uint32_t code,
               const QString& text, int image, const std::vector<QIcon>& images);

    void SetImage(int image);
    void Select();
    int16_t GetLevel() const { return m_nLevel; }
    uint32_t GetCode() const { return m_dwCode; }
    int GetImage() const { return m_nImage; }
    QTreeWidgetItem* GetHandle() const { return m_hItem; }

private:
    QTreeWidgetItem* m_hItem = nullptr;
    int16_t m_nLevel;
    uint32_t m_dwCode;
    int m_nImage = kNoImage;
    QTreeWidget* m_pTreeCtrl;
    const std::vector<QIcon>& m_images;
};

class CUTreeCtrl {
public:
    explicit CUTreeCtrl(QTreeWidget* tree);
    ~CUTreeCtrl();
    CUTreeCtrl(const CUTreeCtrl&) = delete;
    CUTreeCtrl& operator=(const CUTreeCtrl&) = delete;

    void AddItem(int16_t level, uint32_t code, const QString& text, int image);
    CUTreeItem* FindByHandle(const QTreeWidgetItem* item) const;
    CUTreeItem* FindByCode(uint32_t code) const;
    int GetSelectedLevel() const;
    long GetSelectedCode() const;
    long GetSelectedParentCode() const;
    long GetSelectedRootCode() const;
    void SelectByCode(uint32_t code);
    // The item of `code`, or the selected one when `code` is negative.
    void SetImageByCode(int image, long code);
    void MarkEmpty(long code) { SetImageByCode(2, code); }
    void MarkFilled(long code) { SetImageByCode(3, code); }
    void MarkAssigned(long code) { SetImageByCode(4, code); }
    bool GetFirstCode(long& code);
    bool GetNextCode(long& code);
    const std::vector<QIcon>& Images() const { return m_images; }

private:
    QTreeWidget* m_pTreeCtrl;
    size_t m_posIter = 0;
    std::vector<std::unique_ptr<CUTreeItem>> m_items;
    // The first item of each code and each item by its handle, so lookups need no walk.
    std::unordered_map<uint32_t, CUTreeItem*> m_byCode;
    std::unordered_map<const QTreeWidgetItem*, CUTreeItem*> m_byHandle;
    std::vector<QIcon> m_images;
};

// The five tree images, in index order: closed book, open book, blank page, written page,
// highlighted written page.
std::vector<QIcon> FormatTreeImages();
