#pragma once
// An owner for sensor windows without the main window: an MDI area, and the main window's side the
// windows ask (the sensor list they read their model code from); and a relay that answers every
// command from a script.
#include <QCoreApplication>
#include <QMdiArea>
#include <QStringList>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QWidget>
#include <map>

#include "LabMessageEvent.h"
#include "StandInMainWindow.h"
#include "TfmMeasureMDI.h"
#include "tCommandRelay.h"

class TestOwner : public QWidget, public StandInMainWindow {
public:
    TestOwner() {
        auto* l = new QVBoxLayout(this);
        lvSensors = new QTreeWidget(this);
        mdiArea = new QMdiArea(this);
        l->addWidget(lvSensors);
        l->addWidget(mdiArea);
    }
    // Sets the sensor-list row of a channel: caption, model code.
    void SetRow(int row, const QString& model) {
        while (lvSensors->topLevelItemCount() <= row) lvSensors->addTopLevelItem(new QTreeWidgetItem);
        lvSensors->topLevelItem(row)->setText(0, QString::number(row));
        lvSensors->topLevelItem(row)->setText(1, model);
    }
    QString SensorModelCode(int row) const override {
        const QTreeWidgetItem* item = lvSensors->topLevelItem(row);
        return item ? item->text(1) : QString();
    }
    QTreeWidget* lvSensors;
    QMdiArea* mdiArea;
};

// Answers each command with its scripted reply (empty when none) and hands it to the sender.
class ScriptedRelay : public tCommandRelay {
public:
    ScriptedRelay() { tCommandRelay::SetInstance(this); }
    ~ScriptedRelay() override { tCommandRelay::SetInstance(nullptr); }
    int RelayCommand(TfmMeasureMDI* sender, const QString& command, int replyLen) override {
        Sent.push_back({command, replyLen});
        sender->OnReply(command, Replies.count(command) ? Replies[command] : QString(), true);
        return 1;
    }
    std::map<QString, QString> Replies;
    std::vector<std::pair<QString, int>> Sent;
};

// The commands a relay was given, "command reply-length" each, in order.
inline QStringList SentCommands(const ScriptedRelay& relay) {
    QStringList s;
    for (const auto& [command, length] : relay.Sent) s << QStringLiteral("%1 %2").arg(command).arg(length);
    return s;
}

// Collects the WM_LAB_ messages posted to the application object while it lives.
class LabMessages : public QObject {
public:
    LabMessages() { QCoreApplication::instance()->installEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (watched == QCoreApplication::instance() && e->type() == tLabMessageEvent::EventType()) {
            auto* m = static_cast<tLabMessageEvent*>(e);
            Got.push_back({m->Message, m->WParam, m->LParam, m->WParamObject, m->LParamObject});
            return true;
        }
        return false;
    }
    struct Message {
        uint32_t message;
        qintptr wParam, lParam;
        QPointer<QObject> wObject, lObject;
    };
    std::vector<Message> Got;
    std::vector<Message> Take() {
        QCoreApplication::sendPostedEvents();
        return std::exchange(Got, {});
    }
};
