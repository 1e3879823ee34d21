#pragma once
// A settings page of one channel of a multichannel window. The page never talks to the device: it
// writes scripts, lines of "n,COMMAND" (n the expected reply length, or -1 with "TUNING" for the
// sensor tuning), that the window runs on the page's channel, and it reads the replies of its query
// script into its controls.
#include <QString>
#include <QStringList>
#include <QWidget>
#include <utility>
#include <vector>

class QCheckBox;
class QComboBox;
class QFormLayout;
struct tMultiSensorInfo;

class TfrSettings : public QWidget {
    Q_OBJECT
public:
    explicit TfrSettings(QWidget* parent = nullptr);

    // What a page does for its index choices; a page without any keeps these, which do nothing.
    virtual void GetQueryScript(QStringList* lines);
    virtual void SaveState();
    virtual void RestoreState();
    virtual void GetApplyScript(QStringList* lines);
    virtual void LoadSettings(const QStringList& values);
    // One reply of a running script; the result is not used.
    virtual bool ParseReply(const QString& request, const QString& reply);

    void SetChannel(const tMultiSensorInfo& channel, const QString& code, int number);
    // "<channel>: <name>(<code>)".
    QString GetTabCaption() const;
    int GetChannel() const { return FChannel; }

    // The item index a one-character reply names ('0' the first); -1 for a character outside the
    // list. False for a reply of any other length.
    static bool DigitIndex(const QString& reply, int count, int& index);
    // A combo's item by a number, no selection when the number is outside the list.
    static void SelectItem(QComboBox* combo, int index);

    QString FChannelName;
    QString FHardwareCode;
    int FChannel = -1;

protected:
    // A labelled combo box row of the page.
    QComboBox* AddCombo(const QString& label, const char* name, const QStringList& items, int selected);
    QCheckBox* AddCheck(const QString& caption, const char* name);
    // An index choice: a combo box row whose item index the sensor keeps. The query script reads it
    // ("1,<key>=?"), a one-digit reply chooses the item, the apply script writes the chosen item
    // ("0,<key>=<i>", left out without a choice), and the experiment's settings value of that name
    // chooses it (the first item when it is no number; an empty name: the settings never choose).
    QComboBox* AddIndexChoice(const QString& label, const char* name, const QStringList& items, int selected,
                              const QString& key, const QString& setting);
    // A request tick: ticked, the apply script ends with line (a one-off request, "<n>,<command>").
    // The tick is a request, not a state: it is cleared whenever the dialog opens and on Cancel.
    QCheckBox* AddRequestCheck(const QString& caption, const char* name, const QString& line);

    QFormLayout* form_;
    // What the apply script asks after writing the choices (the new limits).
    QStringList FApplyQueries;

private:
    struct tIndexChoice {
        QComboBox* combo;
        QString key;
        QString setting;
        int saved = -1;
    };
    std::vector<tIndexChoice> choices_;
    std::vector<std::pair<QCheckBox*, QString>> requests_;
};
