#pragma once
// The save-as dialog of the point list: QXF-8, QXF-16 and ASCII, the format saved last first
// ("LastUsedExtension"); the typed name's extension follows the chosen format.
#include <QFileDialog>
#include <string>

class QLineEdit;

class CSaveAsDialog : public QFileDialog {
public:
    // `mode`: the filter order (1 QXF-8 first, 2 QXF-16 first, 3 ASCII first).
    CSaveAsDialog(int mode, const std::string& default_extension, QWidget* parent = nullptr);

    int Mode() const { return m_nMode; }
    // The chosen entry, from 1.
    int FilterIndex() const;
    // The file name field.
    QLineEdit* NameField() const;
    // The system dialog's type change: the name's extension follows the entry.
    void OnTypeChange();
    void accept() override { QFileDialog::accept(); }

private:
    int m_nMode;
};

// Runs the dialog over the settings of `ini_file`; on OK the path and file kind are set.
bool RunSaveAsDialog(const std::string& ini_file, std::string& path, int& file_kind);
