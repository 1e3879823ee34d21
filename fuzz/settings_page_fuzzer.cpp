// Fuzz target of the multichannel windows' settings pages. Input: a run of replies, each a length byte
// and that many bytes as the sensor sends them. As the window does: the first reply names the channel's
// hardware, which picks its page; the page's query script is run, each command answered by the next
// reply; the next reply's lines are the experiment's settings of the sensor, which the page loads; its
// state is saved and restored; and its apply script is run as the query script was. A refusal the page
// raises ends the run, as the window shows it and goes on. Besides the sanitizers' findings it checks
// that every list shows one of its items or none, that restoring gives back what was saved, and that
// the scripts are lines of "n,COMMAND" with n a reply length, or -1 for the tuning request.
#include <QApplication>
#include <QComboBox>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "Cp1251.h"
#include "Exceptions.h"
#include "StringList.h"
#include "TfrSettings.h"
#include "Utils.h"
#include "tMultiSensorInfo.h"

namespace {

class Replies {
public:
    Replies(const uint8_t* data, size_t size) : data_(data), left_(size) {}
    QString Next() {
        if (left_ == 0) return QString();
        const size_t n = std::min<size_t>(data_[0], left_ - 1);
        const QString text = cp1251::Decode(reinterpret_cast<const char*>(data_ + 1), qsizetype(n));
        data_ += n + 1;
        left_ -= n + 1;
        return text;
    }

private:
    const uint8_t* data_;
    size_t left_;
};

std::vector<int> Choices(const TfrSettings& page) {
    std::vector<int> out;
    for (const QComboBox* combo : page.findChildren<QComboBox*>()) {
        if (combo->currentIndex() < -1 || combo->currentIndex() >= combo->count()) std::abort();
        out.push_back(combo->currentIndex());
    }
    return out;
}

// Runs a script as the window does: each line with a reply length sends its command, whose reply the
// page reads; a tuning request sends nothing.
void Run(TfrSettings& page, const QStringList& lines, bool apply, Replies& replies) {
    for (const QString& line : lines) {
        const qsizetype comma = line.indexOf(u',');
        if (comma < 0) std::abort();
        bool ok = false;
        const int n = line.left(comma).trimmed().toInt(&ok, 10);
        const QString command = line.mid(comma + 1);
        if (!ok || n < -1 || command.isEmpty()) std::abort();
        if (n == -1) {
            if (!apply || command != u"TUNING") std::abort();
            continue;
        }
        page.ParseReply(command, replies.Next());
        Choices(page);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Pages are widgets (the corpus replay test has its own application).
    if (!QCoreApplication::instance()) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "settings_page_fuzzer";
        static char* argv[] = {name, nullptr};
        static QApplication app(argc, argv);
    }
    Replies replies(data, size);
    tMultiSensorInfo channel;
    channel.Name = QStringLiteral("Channel");
    channel.HwName = TrimReply(replies.Next());
    const std::unique_ptr<TfrSettings> page(channel.CreateSettingsFrame());
    if (!page) return 0;
    page->SetChannel(channel, channel.HwName, 1);
    if (page->GetTabCaption() != QStringLiteral("1: Channel(") + channel.HwName + u')') std::abort();
    try {
        QStringList lines;
        page->GetQueryScript(&lines);
        Run(*page, lines, false, replies);
        page->LoadSettings(strlist::SplitLines(replies.Next()));
        page->SaveState();
        const std::vector<int> saved = Choices(*page);
        page->RestoreState();
        if (Choices(*page) != saved) std::abort();
        page->GetApplyScript(&lines);
        Run(*page, lines, true, replies);
    } catch (const Exception&) {
        // shown by the window, which goes on
    }
    return 0;
}
