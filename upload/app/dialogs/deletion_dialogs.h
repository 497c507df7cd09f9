#pragma once
// The three deletion dialogs of a remote-call instrument, each a multi-selection list with a
// visible Delete and Cancel (the standard OK, labelled "Delete", and Cancel stay hidden):
//   CDLGDelApplication (105, "delete program") lists and deletes loaded programs over
//     connections of its own;
//   CDLGDelSysLang (112, "Delete Language") deletes system languages 1 and 2, and
//   CDLGDeleteFont (114, "Delete Font") deletes character sets with the languages that use
//     them, both inside the connection their caller holds.
// Every selected entry is handled; a failing step stops the deletion there, and what was
// deleted before stays deleted. Each entry carries what identifies it on the instrument (the
// program's real name, the language or character-set number), so the list text only shows it.
#include <QListWidget>
#include <memory>
#include <string>
#include <vector>

#include "upload/app/dialogs/instrument_dialog.h"

class CKRVDownload;
class QPushButton;

class CDLGDelApplication : public ulmar::ui::InstrumentDialog {
public:
    enum ControlId { IDC_LIST = 1164, IDC_DELETE = 1165, IDC_CANCEL = 1166 };
    static constexpr int kTemplateId = 105;

    explicit CDLGDelApplication(QWidget* parent = nullptr);
    bool OnInitDialog() override;
    void OnOK() override;
    void OnSelchangeList();

    QListWidget* m_listPrograms;
};

class CDLGDelSysLang : public ulmar::ui::InstrumentDialog {
public:
    enum ControlId { IDC_LIST = 1163, IDC_DELETE = 3, IDC_CANCEL = 1168 };
    static constexpr int kTemplateId = 112;
    static constexpr int kNoLanguage = 255;

    explicit CDLGDelSysLang(QWidget* parent = nullptr);
    bool OnInitDialog() override;
    void OnOK() override;
    void OnSelchangeList();

    struct LanguageRecord {
        int number = kNoLanguage;
        std::string name;  // bytes
    };
    LanguageRecord m_languages[3];
    std::string m_strSelection;
    QListWidget* m_listLanguages;
};

class CDLGDeleteFont : public ulmar::ui::InstrumentDialog {
public:
    enum ControlId { IDC_LIST = 1162, IDC_DELETE = 1167, IDC_CANCEL = 4 };
    static constexpr int kTemplateId = 114;

    explicit CDLGDeleteFont(QWidget* parent = nullptr);
    bool OnInitDialog() override;
    void OnOK() override;
    void OnSelchangeList();
    // Deletes character set `number`, after the languages that use it; false after a failure
    // (reported, but for a failing use query).
    bool DeleteCharSet(unsigned char number);

    std::string m_strSelection;
    QListWidget* m_listCharSets;

private:
    // The languages (slot and name) that use one of `sets`.
    std::vector<std::string> LanguagesUsing(const std::vector<unsigned char>& sets) const;
    QPushButton* delete_ = nullptr;
};
