#pragma once
// A sensor window of a model opened in English mode on a test owner with a scripted relay, and the
// Russian it still shows: its texts (RussianTexts) and the items of its lists and combo boxes. The
// sensor's name, units and quantity symbols come from the device and the scenario, not from the
// window: the benches give the sensor only its Latin model code, so every Russian text left is the
// window's own.
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QListWidget>
#include <QRegularExpression>
#include <QStringList>
#include <functional>

#include "Dialogs.h"
#include "EnglishMode.h"
#include "FrameworkTestSupport.h"

// Every Russian text and item a shown window holds, once the language has reached it; with those of
// the dialogs it keeps ready (its settings dialogs), each shown once as the window shows it.
inline QStringList RussianOnScreen(QWidget* window) {
    window->show();
    QApplication::processEvents();
    QApplication::processEvents();
    for (QDialog* dialog : window->findChildren<QDialog*>()) {
        dialog->show();
        QApplication::processEvents();
        dialog->hide();
    }
    return RussianTexts(window) + RussianItems(window);
}

// The texts of the named objects left out of texts ("<object> <what>: <text>" each).
inline QStringList Except(const QStringList& texts, const QStringList& objects) {
    QStringList kept;
    for (const QString& t : texts)
        if (!objects.contains(t.section(u' ', 0, 0))) kept << t;
    return kept;
}

// The parts of the calibrated windows' common form (its interpolation list and calibration-table
// actions and buttons) that windows of other families take over with it: the calibrated windows'
// English test answers for them.
inline const QStringList kCalibratedFormParts = {
    QStringLiteral("cbInterpol"),  QStringLiteral("acCalibrateTable"), QStringLiteral("tbCalibrateTable"),
    QStringLiteral("acTableBase"), QStringLiteral("tbTableBase"),      QStringLiteral("acTableUser"),
    QStringLiteral("tbTableUser")};

// One model's window: the code the sensor list gives and the window class the program opens for it.
struct SensorWindowCase {
    const char* model;
    std::function<TfmMeasureMDI*(QWidget*)> make;
};

template <class W>
SensorWindowCase WindowOf(const char* model) {
    return {model, [](QWidget* owner) -> TfmMeasureMDI* { return new W(owner); }};
}

inline std::ostream& operator<<(std::ostream& out, const SensorWindowCase& c) {
    return out << c.model;
}

// The window of a case on an owner standing in for the main window, with a relay answering the
// requests every sensor answers (frequencies, range, reference) and those given.
struct EnglishWindowBench {
    explicit EnglishWindowBench(const SensorWindowCase& c, const std::map<QString, QString>& replies = {}) {
        relay.Replies = {{QStringLiteral("MIN_FREQ=?"), QStringLiteral("1000")},
                         {QStringLiteral("MAX_FREQ=?"), QStringLiteral("1000000")},
                         {QStringLiteral("FREQ=?"), QStringLiteral("100000")},
                         {QStringLiteral("MIN_VALUE=?"), QStringLiteral("0")},
                         {QStringLiteral("MAX_VALUE=?"), QStringLiteral("100")},
                         {QStringLiteral("ADC_REF"), QStringLiteral("3.3")},
                         {QStringLiteral("ADC_DROP"), QStringLiteral("4096")}};
        for (const auto& [command, reply] : replies) relay.Replies[command] = reply;
        const QString model = QString::fromLatin1(c.model);
        owner.SetRow(0, model);
        owner.resize(900, 700);
        owner.show();
        window = c.make(&owner);
        window->Tag = 0;
        window->ShowRowCaption(0, model);
    }
    ~EnglishWindowBench() {
        window->FNotifyClose = false;
        delete window;
    }
    EnglishWindowBench(const EnglishWindowBench&) = delete;
    EnglishWindowBench& operator=(const EnglishWindowBench&) = delete;
    TestOwner owner;
    ScriptedRelay relay;
    TfmMeasureMDI* window = nullptr;
};

// A button of a model's window that opens a box (an input box or a message).
struct BoxPress {
    SensorWindowCase window;
    const char* button;
};

// Presses each window's button as a click does, in English mode, each box cancelled (a message box
// takes its default button); the boxes' captions and texts, one "<model> <button>: <caption> | <text>"
// each, or "<model> <button>: no box" for a press that opened none.
inline QStringList BoxesOf(const std::vector<BoxPress>& presses) {
    ScriptedAnswerer answers;
    QStringList boxes;
    for (const BoxPress& p : presses) {
        EnglishWindowBench bench(p.window);
        RussianOnScreen(bench.window);
        const QString place =
            QString::fromLatin1(p.window.model) + u' ' + QString::fromLatin1(p.button) + QStringLiteral(": ");
        const size_t before = answers.Calls().size();
        if (auto* button = bench.window->findChild<QAbstractButton*>(QString::fromLatin1(p.button))) {
            button->click();
            QApplication::processEvents();
        }
        for (size_t i = before; i < answers.Calls().size(); ++i)
            boxes << place + answers.Calls()[i].caption + QStringLiteral(" | ") + answers.Calls()[i].text;
        if (answers.Calls().size() == before) boxes << place + QStringLiteral("no box");
    }
    return boxes;
}

// Expects one box a press, none of them with a Russian letter.
inline void ExpectEnglishBoxes(const std::vector<BoxPress>& presses) {
    static const QRegularExpression cyrillic(QStringLiteral("[\u0400-\u04FF]"));
    const QStringList boxes = BoxesOf(presses);
    const std::string all = boxes.join(u'\n').toStdString();
    EXPECT_EQ(boxes.size(), static_cast<qsizetype>(presses.size())) << all;
    EXPECT_TRUE(boxes.filter(cyrillic).isEmpty()) << all;
    EXPECT_TRUE(boxes.filter(QStringLiteral("no box")).isEmpty()) << all;
}
