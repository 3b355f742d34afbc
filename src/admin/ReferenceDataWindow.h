#pragma once
// The pattern of the small windows that keep a reference table (banks, firms, endorsers,
// bank provinces): a name box, the table's names by name, add, delete and close. Each window
// is this class with its own configuration.

#include <QDialog>
#include <QSize>
#include <QString>

class FocusLineEdit;
class QLabel;
class QPushButton;
class QStandardItemModel;
class QTableView;

struct ReferenceDataConfig {
    // The window as designed, before its load step.
    QString windowName;       // objectName (the window's class name)
    QString designedCaption;
    QSize sizeTwips;
    QString labelName;
    QString labelText;
    QString nameBoxName;
    QString deleteCaption;
    QString closeName;

    // What the load step sets and the add and delete use.
    QString caption;
    QString loadedLabelText;  // empty: the label keeps its designed text
    QString table;
    bool keyedByName = false; // provinces: one column, and the name is the key
    QString columnTitle;      // the name column
    int columnWidthTwips = 0;
    QString usageColumn;      // the column of Cekler that refers to an entry

    // Messages.
    QString emptyName;
    QString present;
    QString added;
    QString insertFailedPrefix;
    QString listEmpty;
    QString noSelection;
    QString confirmSuffix;    // after the quoted name, before the line break
    QString confirmTitle;
    QString inUse;
    QString deleted;
};

class ReferenceDataWindow : public QDialog {
    Q_OBJECT
public:
    // The load step; the opener runs it before showing the window. False when the window
    // must not open.
    bool load();

protected:
    ReferenceDataWindow(const ReferenceDataConfig &design, QWidget *parent);

    // The member's own first step of the load (and the moment to settle its configuration);
    // false stops the load.
    virtual bool beforeLoad() { return true; }
    void setConfig(const ReferenceDataConfig &config) { m_config = config; }

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void RefreshList();
    void AddReferenceEntry();
    void DeleteReferenceEntry();
    void CloseWindow();

    int twips(int value) const;
    QString keyColumn() const;
    int selectedRow() const;

    ReferenceDataConfig m_config;
    QLabel *m_label = nullptr;
    FocusLineEdit *m_nameBox = nullptr;
    QTableView *m_list = nullptr;
    QStandardItemModel *m_model = nullptr;
    QPushButton *m_add = nullptr;
    QPushButton *m_delete = nullptr;
    QPushButton *m_close = nullptr;
};
