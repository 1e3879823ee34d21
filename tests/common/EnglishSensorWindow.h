#pragma once
// A model's sensor window, made as the main window makes it (by the class its row of the window table
// names) on a simulated sensor of that model behind a hub, and shown, in English mode or in the
// program's own Russian; the Russian it shows (every text of the window and its parts, its lists'
// items too); and the text one of its parts shows.
#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QRegularExpression>
#include <optional>

#include "EnglishMode.h"
#include "SimHubWindow.h"
#include "TfmMeasureMDI.h"
#include "tSensorWindowTable.h"

// The window's texts and list items that hold a Russian letter, each once.
inline QStringList RussianShown(QWidget* window) {
    QStringList russian = RussianTexts(window) + RussianItems(window);
    russian.removeDuplicates();
    return russian;
}

// What the window's part of that name shows: a list its first item, a button or a label its caption,
// an action its caption; "<name>.Hint" the part's tip.
inline QString ShownText(QWidget* window, QString name) {
    const bool tip = name.endsWith(QStringLiteral(".Hint"));
    if (tip) name.chop(5);
    for (QObject* o : window->findChildren<QObject*>(name)) {
        if (auto* widget = qobject_cast<QWidget*>(o); widget && tip) return widget->toolTip();
        if (auto* box = qobject_cast<QComboBox*>(o)) return box->itemText(0);
        if (auto* button = qobject_cast<QAbstractButton*>(o)) return button->text();
        if (auto* label = qobject_cast<QLabel*>(o)) return label->text();
        if (auto* action = qobject_cast<QAction*>(o)) return action->text();
    }
    return QString();
}

class SensorWindowIn {
public:
    SensorWindowIn(const QString& className, const QString& model, bool english) : site_(model, "") {
        // Made active once the main window has taken its own language.
        if (english) {
            english_.emplace();
            EXPECT_TRUE(english_->Active());
        }
        site_.window->FNotifyClose = false;
        delete site_.window;
        site_.window = nullptr;
        for (const tSensorWindowRow& row : tSensorWindowTable::Rows())
            if (row.ClassName == className) window = row.Create(site_.main.get());
        if (!window) return;
        window->ShowRowCaption(0, model);
        window->Tag = 0;
        site_.main->show();
        window->show();
        // The window is translated as it shows and again under its own name once it is made; a dialog
        // the window makes with itself, as it is opened.
        QApplication::processEvents();
        QApplication::processEvents();
        for (QDialog* dialog : window->findChildren<QDialog*>()) dialog->show();
        QApplication::processEvents();
    }
    ~SensorWindowIn() {
        if (!window) return;
        for (QDialog* dialog : window->findChildren<QDialog*>()) dialog->hide();
        window->FNotifyClose = false;
    }
    SensorWindowIn(const SensorWindowIn&) = delete;
    SensorWindowIn& operator=(const SensorWindowIn&) = delete;

    TfmMeasureMDI* window = nullptr;

private:
    SimHubWindow<TfmMeasureMDI> site_;
    std::optional<EnglishMode> english_;
};

// One model's window and one of its parts, with what that part shows in each language.
struct ModelText {
    const char* className;
    const char* model;
    const char* part;
    const char* russian;  // UTF-8
    const char* english;
};

inline void PrintTo(const ModelText& m, std::ostream* os) {
    *os << m.className << " " << m.model;
}

// In English mode the window shows no Russian and the part its English text; in Russian mode the part
// shows the Russian text it always has.
inline void ExpectEnglishAndRussian(const ModelText& m) {
    {
        SensorWindowIn w(QString::fromLatin1(m.className), QString::fromLatin1(m.model), true);
        ASSERT_NE(w.window, nullptr);
        const QStringList russian = RussianShown(w.window);
        EXPECT_TRUE(russian.isEmpty()) << russian.join(u'\n').toStdString();
        EXPECT_EQ(ShownText(w.window, QString::fromLatin1(m.part)), QString::fromUtf8(m.english));
    }
    SensorWindowIn w(QString::fromLatin1(m.className), QString::fromLatin1(m.model), false);
    ASSERT_NE(w.window, nullptr);
    EXPECT_EQ(ShownText(w.window, QString::fromLatin1(m.part)), QString::fromUtf8(m.russian));
}
