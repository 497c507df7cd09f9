#pragma once
// The modeless "Delete" windows of a driver's deletion on the instrument (114, and 183 for the
// level's card): the name of the item being deleted, reported by the worker with WM_USER+9, and
// Cancel, which stops the worker.
#include <QDialog>
#include <string>

#include "data_exchange/drivers/transfer_windows.h"

class QLabel;

class CDelete : public QDialog {
public:
    enum ControlId { IDC_NAME = 1018 };
    static constexpr int kTemplateId = 114;

    explicit CDelete(QWidget* owner = nullptr);
    ~CDelete() override;  // stops a running worker first

    std::string m_strName;  // bytes
    travan::WorkerControl* m_pDriver = nullptr;

    // Makes the window for `driver` with an empty name and shows it.
    bool Create(travan::WorkerControl* driver);
    // Empties the name and titles the window "Delete..."; 0 when the title text is missing.
    int StartDelete();
    void reject() override;

protected:
    CDelete(int template_id, QWidget* owner);
    bool event(QEvent* event) override;

private:
    void StopWorker();
    void ShowName();

    QWidget* owner_ = nullptr;
    QLabel* name_ = nullptr;
};

class CDeleteQvl : public CDelete {
public:
    static constexpr int kTemplateId = 183;
    explicit CDeleteQvl(QWidget* owner = nullptr);
};
