#pragma once
// The windows of the position, photometer, turbidity and air-quality sensors in-process: an owner in
// place of the main window, a relay that answers each command from a script (a queue per command, or
// nothing at all, as when the framework drops an error reply), and a sleeper that only adds up the
// time waited, so the bounded waits run in no time.
#include <QAction>
#include <QLocale>
#include <QRegularExpression>
#include <deque>
#include <map>
#include <ostream>

#include "ActionList.h"
#include "Dialogs.h"
#include "FrameworkTestSupport.h"
#include "Sleeper.h"
#include "Tsp_XYDataSeries.h"

// Answers from a queue per command (the last answer stays); commands in Silent get no reply at all.
class QueueRelay : public tCommandRelay {
public:
    QueueRelay() { tCommandRelay::SetInstance(this); }
    ~QueueRelay() override { tCommandRelay::SetInstance(nullptr); }
    int RelayCommand(TfmMeasureMDI* sender, const QString& command, int replyLen) override {
        Sent.push_back({command, replyLen});
        if (Silent.count(command)) return 0;
        QString reply;
        if (auto it = Replies.find(command); it != Replies.end() && !it->second.empty()) {
            reply = it->second.front();
            if (it->second.size() > 1) it->second.pop_front();
        }
        sender->OnReply(command, reply, true);
        return 1;
    }
    std::vector<QString> SentTexts() const {
        std::vector<QString> texts;
        for (const auto& s : Sent) texts.push_back(s.first);
        return texts;
    }
    int Count(const QString& command) const {
        int n = 0;
        for (const auto& s : Sent) n += s.first == command;
        return n;
    }
    std::map<QString, std::deque<QString>> Replies;
    std::map<QString, bool> Silent;
    std::vector<std::pair<QString, int>> Sent;
};

class CountingSleeper : public tSleeper {
public:
    CountingSleeper() { SetDeviceSleeper(this); }
    ~CountingSleeper() override { SetDeviceSleeper(nullptr); }
    void Sleep(int ms) override { Slept += ms; }
    long long Slept = 0;
};

// A window of class W for a sensor of the model, with an owner standing in for the main window and
// its continue-curve switch.
template <class W>
struct Window {
    explicit Window(const QString& model) {
        relay.Replies = {{QStringLiteral("MIN_FREQ=?"), {QStringLiteral("100000")}},
                         {QStringLiteral("MAX_FREQ=?"), {QStringLiteral("500000")}},
                         {QStringLiteral("MIN_VALUE=?"), {QStringLiteral("0")}},
                         {QStringLiteral("MAX_VALUE=?"), {QStringLiteral("20")}}};
        owner.SetRow(0, model);
        w = new W(&owner);
        w->ShowRowCaption(0, model);
        w->FNotifyClose = false;
    }
    ~Window() { delete w; }
    void Add(std::vector<double> values, int channel = 0) { w->AddValues(&values, channel, 0); }
    void Reply(const QString& command, std::deque<QString> answers) {
        relay.Replies[command] = std::move(answers);
    }
    std::vector<QString> TakeSent() {
        std::vector<QString> texts = relay.SentTexts();
        relay.Sent.clear();
        return texts;
    }

    ScriptedAnswerer answers;
    CountingSleeper sleeper;
    QueueRelay relay;
    TestOwner owner;
    W* w = nullptr;
};

// The text with the decimal points between digits in the locale's separator.
inline QString Dec(QString text) {
    return text.replace(QRegularExpression(QStringLiteral("(\\d)\\.(\\d)")),
                        QStringLiteral("\\1") + QLocale().decimalPoint() + QStringLiteral("\\2"));
}

// Readable texts in the test's failure messages.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}
