// The classroom demo of scripts/run --demo, end to end: the real program in chapter "Физика" on the
// device file sim/devices/classroom.txt with the shipped experiments finds the hub's four sensors,
// opens the experiment chooser by itself, takes "Закон Ома: ток через резистор" from it, keeps the
// experiment's two windows, measures values in both, and offers the simulated camera.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <QDir>
#include <QJsonArray>
#include <QRect>
#include <QRegularExpression>
#include <QSize>
#include <iostream>
#include <map>

#include "ClassroomProgram.h"
#include "Cp1251.h"
#include "OutsideReaders.h"
#include "SimProgram.h"
#include "SmallDevice.h"

namespace {

QJsonObject Window(const QJsonObject& state, const QString& cls) {
    for (const QJsonValue& w : state.value(QStringLiteral("windows")).toArray())
        if (w.toObject().value(QStringLiteral("class")).toString() == cls) return w.toObject();
    return QJsonObject();
}

int Points(const QJsonObject& window) {
    int n = 0;
    for (const QJsonValue& plot : window.value(QStringLiteral("plots")).toArray())
        for (const QJsonValue& series : plot.toObject().value(QStringLiteral("series")).toArray())
            n += series.toObject().value(QStringLiteral("count")).toInt();
    return n;
}

QByteArray ReadFile(const QString& path) {
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    return f.readAll();
}

// The program folder as scripts/run --demo lays it out: the classroom set, the report template and the
// stand-in camera library.
void LayDemo(SimProgram& program) {
    ASSERT_NO_FATAL_FAILURE(LayClassroom(program));
    const QString built = qEnvironmentVariable("TARVEL_PROGRAM_DIR");
    ASSERT_TRUE(QFile::copy(QStringLiteral(STANDIN_CAMERA), program.Path("libtarvelcam.so")));
    ASSERT_TRUE(QFile::copy(built + QStringLiteral("/Template.rtf"), program.Path("Template.rtf")));
}

TEST(ClassroomProgram, FindsTheHubChoosesAnExperimentAndMeasures) {
    SimProgram program;
    ASSERT_NO_FATAL_FAILURE(LayDemo(program));
    // Yes and Yes: the shipped experiment's table starts empty.
    program.Answers = QStringLiteral("6 6");
    ASSERT_NO_FATAL_FAILURE(
        program.Run("0 wait chooser\n"
                    "+0 wait listed\n"
                    "+0 state found.json\n"
                    "+0 experiment 203\n"
                    // The windows the experiment does not keep are closed; the wait gives the
                    // event loop the turn that frees them.
                    "+0 wait idle\n"
                    "+0 state chosen.json\n"
                    "+0 action acMeasureStart\n"
                    "+0 wait measuring\n"
                    "+0 wait points TfmV647 6\n"
                    "+0 wait points TfmF727 1\n"
                    "+0 action acMeasureStop\n"
                    "+0 state measured.json\n"
                    "+0 action acMeasureCamera\n"
                    "+0 state camera.json\n"
                    "+0 quit\n"));
    const QByteArray log = program.Read("tarvel.log");

    const QJsonArray rows = program.State("found.json").value(QStringLiteral("rows")).toArray();
    QStringList models;
    for (const QJsonValue& row : rows)
        models << row.toObject().value(QStringLiteral("subitems")).toArray().first().toString();
    EXPECT_EQ(models, QStringList({"F727", "V647", "G747", "R747"})) << log.toStdString();
    // The start-up opened the chooser once the sensors were found.
    EXPECT_TRUE(log.contains("experiment 203: chosen in the open chooser")) << log.toStdString();

    const QJsonObject chosen = program.State("chosen.json");
    EXPECT_TRUE(chosen.value(QStringLiteral("title")).toString().contains(QStringLiteral("[Закон Ома")));
    QStringList classes;
    for (const QJsonValue& w : chosen.value(QStringLiteral("windows")).toArray())
        classes << w.toObject().value(QStringLiteral("class")).toString();
    classes.sort();
    EXPECT_EQ(classes, QStringList({"TfmF727", "TfmV647"}));

    const QJsonObject measured = program.State("measured.json");
    EXPECT_GT(Points(Window(measured, QStringLiteral("TfmV647"))), 5) << log.toStdString();
    EXPECT_GT(Points(Window(measured, QStringLiteral("TfmF727"))), 0) << log.toStdString();

    const QJsonArray cameras = Window(program.State("camera.json"), QStringLiteral("TfmCamera"))
                                   .value(QStringLiteral("state"))
                                   .toObject()
                                   .value(QStringLiteral("cameras"))
                                   .toArray();
    ASSERT_EQ(cameras.size(), 2) << log.toStdString();
    EXPECT_TRUE(cameras[1].toString().startsWith(QStringLiteral("Демо-камера")));
}

// The README's "A first measurement" as a person follows it: from the start screen, with the boxes
// really shown and answered by their buttons. No answer ends the program; it ends when the chapter
// and then the start screen are closed.
TEST(ClassroomProgram, AFirstMeasurementFromTheStartScreenWithRealBoxes) {
    SimProgram program;
    ASSERT_NO_FATAL_FAILURE(LayDemo(program));
    program.AsAPerson = true;
    ASSERT_NO_FATAL_FAILURE(program.Run(kExperimentChosenFromTheStart +
                                        // Both clear questions answered Yes: the table starts empty.
                                        "+0 action acMeasureStart\n"
                                        "+0 press Да\n"
                                        "+0 wait box Данные будут\n"
                                        "+0 press Да\n"
                                        "+0 wait points TfmV647 20\n"
                                        "+0 action acMeasureStop\n"
                                        "+0 wait stopped\n"
                                        "+0 state first.json\n"
                                        // No: the points are added to the table.
                                        "+0 action acMeasureStart\n"
                                        "+0 press Нет\n"
                                        "+0 wait measuring\n"
                                        "+0 wait points TfmV647 20\n"
                                        "+0 action acMeasureStop\n"
                                        "+0 wait stopped\n"
                                        "+0 state second.json\n"
                                        // The chapter's close question: No and Escape keep it, Yes closes it.
                                        "+0 action acFileExit\n"
                                        "+0 press Нет\n"
                                        "+0 wait chapter\n"
                                        "+0 action acFileExit\n"
                                        "+0 press Escape\n"
                                        "+0 wait chapter\n"
                                        "+0 state kept.json\n"
                                        "+0 action acFileExit\n"
                                        "+0 press Да\n"
                                        "+0 wait start\n"
                                        "+0 chapter close\n"));
    const QString log = cp1251::Decode(program.Read("tarvel.log"));
    for (const char* met :
         {"wait start: met", "chapter Физика: pressed", "experiment 203: chosen in the open chooser",
          "wait points TfmV647 20: met", "wait stopped: met", "chapter close: pressed"})
        EXPECT_TRUE(log.contains(QString::fromUtf8(met))) << met << "\n" << log.toStdString();
    EXPECT_FALSE(log.contains(QStringLiteral("timed out"))) << log.toStdString();

    // Every box the program showed, in order: each belongs to a window and stands on top.
    QStringList boxes;
    for (const QString& line : log.split(u'\n')) {
        const int at = line.indexOf(QStringLiteral("Script: box \""));
        if (at < 0) continue;
        EXPECT_TRUE(line.endsWith(QStringLiteral(", on top")) || line.endsWith(QStringLiteral(", on top\r")))
            << line.toStdString();
        EXPECT_FALSE(line.contains(QStringLiteral(", owner none,"))) << line.toStdString();
        boxes << line.section(u'"', 3, 3).left(24);
    }
    const QString clear = QStringLiteral("Очистить таблицу накопленных данных?").left(24);
    // Only the chapter closes: the start screen shows again.
    const QString exit = QStringLiteral("Вы действительно хотите закрыть раздел \"Физика\"?").left(24);
    EXPECT_EQ(boxes, QStringList({clear, QStringLiteral("Данные будут безвозвратно утеряны").left(24), clear,
                                  exit, exit, exit}))
        << log.toStdString();

    const int first = Points(Window(program.State("first.json"), QStringLiteral("TfmV647")));
    EXPECT_GE(first, 20);
    const QJsonObject kept = program.State("kept.json");
    EXPECT_TRUE(kept.value(QStringLiteral("title")).toString().contains(QStringLiteral("[Закон Ома")));
    // The processing window, opened by the start, stands below the menu and the tool bar.
    const QJsonArray area = kept.value(QStringLiteral("area")).toArray();
    const QJsonArray floating = kept.value(QStringLiteral("floating")).toArray();
    ASSERT_FALSE(floating.isEmpty());
    for (const QJsonValue& f : floating) {
        const QJsonArray place = f.toObject().value(QStringLiteral("place")).toArray();
        EXPECT_GE(place[1].toInt(), area[1].toInt())
            << f.toObject().value(QStringLiteral("class")).toString().toStdString();
    }
}

// README's "A first measurement" walked as it is written, from the start screen with the boxes really
// shown, at a small and a large screen: every text the section quotes shows on the screen at the step
// that names it. The quotes are read from README itself, so that README and the screen cannot part
// unnoticed: a quote this table does not place, or a placed text README no longer quotes, fails too.
TEST(ClassroomProgram, TheReadmesFirstMeasurementMatchesTheScreen) {
    QFile readme(QStringLiteral(TARVEL_README));
    ASSERT_TRUE(readme.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(readme.readAll());
    const qsizetype from = text.indexOf(QStringLiteral("### A first measurement"));
    ASSERT_GE(from, 0);
    const QString section = text.mid(from, text.indexOf(QStringLiteral("\n### "), from + 1) - from);
    QStringList quoted;
    static const QRegularExpression quote(QStringLiteral("\"([^\"]+)\""));
    for (auto it = quote.globalMatch(section); it.hasNext();) quoted << it.next().captured(1).simplified();
    quoted.removeDuplicates();
    // The start screen's chapters, as the first step lists them.
    static const QRegularExpression chapters(QStringLiteral("chapter buttons: ([^.]+)\\."));
    const QRegularExpressionMatch listed = chapters.match(section);
    ASSERT_TRUE(listed.hasMatch());
    const QStringList chapterNames = listed.captured(1).simplified().split(QStringLiteral(", "));
    EXPECT_EQ(chapterNames.size(), 6);

    // Where each quoted text shows: the state taken at the step that names it.
    const std::map<QString, QStringList> where = {
        {QStringLiteral("Тарвел. Физика"), {"chapter.json"}},
        {QStringLiteral("Подключение..."), {"chapter.json"}},
        {QStringLiteral("Выбор эксперимента"), {"chooser.json"}},
        {QStringLiteral("Закон Ома: ток через резистор"), {"chooser.json"}},
        {QStringLiteral("»"), {"listed.json"}},
        {QStringLiteral("Старт"), {"listed.json"}},
        {QStringLiteral("Стоп"), {"listed.json"}},
        {QStringLiteral("Очистить таблицу накопленных данных?"), {"clear.json"}},
        {QStringLiteral("Таблица"), {"measured.json"}},
        {QStringLiteral("Экспорт"), {"measured.json"}},
        {QStringLiteral("Обработка"), {"process.json", "report.json"}},
        {QStringLiteral("Исх. данные"), {"process.json"}},
        {QStringLiteral("Промеж. данные"), {"process.json"}},
        {QStringLiteral("Измерения"), {"process.json"}},
        {QStringLiteral("Напряжение"), {"process.json"}},
        {QStringLiteral("Ток от напряжения"), {"process.json"}},
        {QStringLiteral("Подбор функции"), {"process.json"}},
        {QStringLiteral("Статистика"), {"process.json"}},
        {QStringLiteral("Отчет"), {"process.json"}},
        {QStringLiteral("Представление"), {"process.json"}},
        {QStringLiteral("Данные"), {"report.json"}},
        {QStringLiteral("Камера"), {"report.json"}},
        {QStringLiteral("Выбор эксперимента..."), {"process.json"}},
    };
    QStringList placed;
    for (const auto& [quoted_text, states] : where) placed << quoted_text;
    for (const QString& q : quoted)
        EXPECT_TRUE(placed.contains(q)) << "README quotes \"" << q.toStdString() << "\"; where does it show?";
    for (const QString& p : placed)
        EXPECT_TRUE(quoted.contains(p)) << "README no longer quotes \"" << p.toStdString() << "\"";

    for (const QSize screen : {QSize(1024, 768), QSize(1600, 1000)}) {
        SCOPED_TRACE(screen.width());
        SimProgram program;
        ASSERT_NO_FATAL_FAILURE(LayDemo(program));
        program.AsAPerson = true;
        program.Screen = screen;
        ASSERT_NO_FATAL_FAILURE(
            program.Run("0 wait start\n"
                        "+0 state start.json\n"
                        "+0 chapter Физика\n"
                        "+0 state chapter.json\n"
                        "+0 wait chooser\n"
                        "+0 state chooser.json\n"
                        "+0 experiment 203\n"
                        "+0 wait listed\n"
                        "+0 state listed.json\n"
                        "+0 action acMeasureStart\n"
                        "+0 wait box Очистить\n"
                        "+0 state clear.json\n"
                        "+0 press Да\n"
                        "+0 wait box Данные будут\n"
                        "+0 press Да\n"
                        "+0 wait points TfmV647 20\n"
                        "+0 action acMeasureStop\n"
                        "+0 wait stopped\n"
                        "+0 state measured.json\n"
                        "+0 action acDataProcess\n"
                        // the second chart's page, where its fit is offered
                        "+0 click process pcProcess Ток от напряжения\n"
                        "+0 state process.json\n"
                        "+0 action acDataReport\n"
                        "+0 wait active TfmReport\n"
                        "+0 state report.json\n"
                        "+0 quit\n"));
        const QString log = cp1251::Decode(program.Read("tarvel.log"));
        EXPECT_FALSE(log.contains(QStringLiteral("timed out"))) << log.toStdString();
        const auto shown = [&](const char* file) {
            QStringList texts;
            for (const QJsonValue& t : program.State(file).value(QStringLiteral("shown")).toArray())
                texts << t.toString().simplified();
            return texts;
        };
        const QStringList start = shown("start.json");
        for (const QString& chapter : chapterNames)
            EXPECT_TRUE(start.contains(chapter)) << chapter.toStdString() << "\n"
                                                 << start.join(u'|').toStdString();
        for (const auto& [quoted_text, states] : where)
            for (const QString& state : states) {
                const QStringList texts = shown(state.toUtf8().constData());
                EXPECT_TRUE(texts.contains(quoted_text))
                    << "\"" << quoted_text.toStdString() << "\" not shown at " << state.toStdString() << ": "
                    << texts.join(u'|').toStdString();
            }
        // Step 3: the sensor list names the hub's four sensors.
        QStringList models;
        for (const QJsonValue& row : program.State("listed.json").value(QStringLiteral("rows")).toArray())
            models << row.toObject().value(QStringLiteral("subitems")).toArray().first().toString();
        EXPECT_EQ(models, QStringList({"F727", "V647", "G747", "R747"}));
        // Steps 4-5: the processing window showed itself as the measurement started.
        QStringList floating;
        for (const QJsonValue& f : program.State("measured.json").value(QStringLiteral("floating")).toArray())
            floating << f.toObject().value(QStringLiteral("class")).toString();
        EXPECT_TRUE(floating.contains(QStringLiteral("TfmProcess"))) << floating.join(u' ').toStdString();
    }
}

// The floating windows on a 1024×768 screen: the processing window the start opens and the dependency
// window of the mode "one reading against another" stand wholly inside the windows' area, frame
// included, when they open and when they show again.
TEST(ClassroomProgram, TheFloatingWindowsStandInsideTheWindowsAreaOnASmallScreen) {
    SimProgram program;
    ASSERT_NO_FATAL_FAILURE(LayDemo(program));
    program.Screen = QSize(1024, 768);
    // OK to the dependency window's set-up, then Yes and Yes: the table starts empty.
    program.Answers = QStringLiteral("1 6 6");
    ASSERT_NO_FATAL_FAILURE(program.Run(kExperimentChosen + "+0 mode 4\n"
                                                            "+0 action acMeasureStart\n"
                                                            "+0 wait measuring\n"
                                                            "+0 wait points TfmV647 5\n"
                                                            "+0 action acMeasureStop\n"
                                                            "+0 wait stopped\n"
                                                            "+0 state opened.json\n"
                                                            "+0 click process sbClose\n"
                                                            "+0 action acDataProcess\n"
                                                            "+0 state again.json\n"
                                                            "+0 quit\n"));
    const std::string log = program.Read("tarvel.log").toStdString();
    for (const char* file : {"opened.json", "again.json"}) {
        SCOPED_TRACE(file);
        const QJsonObject state = program.State(file);
        const QJsonArray a = state.value(QStringLiteral("area")).toArray();
        const QRect area(a[0].toInt(), a[1].toInt(), a[2].toInt(), a[3].toInt());
        EXPECT_TRUE(QRect(0, 0, 1024, 768).contains(area))
            << a[0].toInt() << "," << a[1].toInt() << " " << a[2].toInt() << "x" << a[3].toInt();
        QStringList classes;
        for (const QJsonValue& f : state.value(QStringLiteral("floating")).toArray()) {
            const QString cls = f.toObject().value(QStringLiteral("class")).toString();
            classes << cls;
            const QJsonArray p = f.toObject().value(QStringLiteral("place")).toArray();
            const QRect place(p[0].toInt(), p[1].toInt(), p[2].toInt(), p[3].toInt());
            EXPECT_TRUE(area.contains(place))
                << cls.toStdString() << " at " << place.x() << "," << place.y() << " " << place.width() << "x"
                << place.height() << " over the area " << area.x() << "," << area.y() << " " << area.width()
                << "x" << area.height();
        }
        classes.sort();
        EXPECT_EQ(classes, QStringList({"TfmPreProcessTpl", "TfmProcess"})) << log;
    }
}

// A report after a run of "Закон Ома" with one reading plotted against the other: the report's
// "Обработка" submenu offers the processing window's page pictures by their pages' captions, and a
// page picture and "Данные" put into the report and saved give LibreOffice four pictures: the page
// and the plots of the two sensor windows and of the dependency window.
TEST(ClassroomProgram, AReportTakesAProcessingPageAndEveryPlot) {
    const QString office = outside::FindReader({QStringLiteral("soffice"), QStringLiteral("libreoffice")});
    ASSERT_FALSE(office.isEmpty()) << outside::MissingReader(QStringLiteral("LibreOffice")).toStdString();
    SimProgram program;
    ASSERT_NO_FATAL_FAILURE(LayDemo(program));
    // OK to the dependency window's set-up (its first abscissa), then Yes and Yes: the shipped
    // experiment's table starts empty.
    program.Answers = QStringLiteral("1 6 6");
    ASSERT_NO_FATAL_FAILURE(program.Run(kExperimentChosen +
                                        "+0 mode 4\n"
                                        "+0 action acMeasureStart\n"
                                        "+0 wait measuring\n"
                                        "+0 wait points TfmV647 20\n"
                                        "+0 action acMeasureStop\n"
                                        "+0 wait stopped\n"
                                        // Every page of the processing window looked at, in order.
                                        "+0 action acDataProcess\n"
                                        "+0 click process pcProcess Промеж. данные\n"
                                        "+0 click process pcProcess Измерения\n"
                                        "+0 click process pcProcess Напряжение\n"
                                        "+0 click process pcProcess Ток от напряжения\n"
                                        "+0 click process pcProcess Статистика\n"
                                        "+0 action acDataReport\n"
                                        "+0 wait active TfmReport\n"
                                        "+0 state report.json\n"
                                        "+0 action miProcess4\n"
                                        "+0 action acData\n"
                                        "+0 export report.rtf\n"
                                        "+0 quit\n"));
    const QString log = cp1251::Decode(program.Read("tarvel.log"));
    EXPECT_FALSE(log.contains(QStringLiteral("timed out"))) << log.toStdString();
    for (const char* done :
         {"mode 4: mode 4", "action miProcess4: done", "action acData: done", "report saved"})
        EXPECT_TRUE(log.contains(QString::fromUtf8(done))) << done << "\n" << log.toStdString();

    const QJsonObject state = program.State("report.json");
    ASSERT_FALSE(state.value(QStringLiteral("dependency")).toObject().isEmpty()) << log.toStdString();
    const QJsonObject report = state.value(QStringLiteral("report")).toObject();
    EXPECT_TRUE(report.value(QStringLiteral("process")).toBool()) << log.toStdString();
    QStringList items;
    for (const QJsonValue& item : report.value(QStringLiteral("items")).toArray()) items << item.toString();
    QStringList pages;
    for (const QJsonValue& page :
         state.value(QStringLiteral("process")).toObject().value(QStringLiteral("pages")).toArray())
        pages << page.toString();
    EXPECT_EQ(items, pages);
    EXPECT_EQ(items.value(4), QStringLiteral("Ток от напряжения"));

    QString error;
    const QString out = program.Path("converted");
    ASSERT_TRUE(QDir().mkpath(out));
    const QString html = outside::OfficeConvert(office, program.Path("report.rtf"),
                                                QStringLiteral("html:HTML (StarWriter)"), out, &error);
    ASSERT_FALSE(html.isEmpty()) << error.toStdString();
    static const QRegularExpression image(QStringLiteral("<img [^>]*src=\"([^\"]+)\""));
    QStringList pictures;
    for (auto it = image.globalMatch(QString::fromUtf8(ReadFile(html))); it.hasNext();)
        pictures << it.next().captured(1);
    EXPECT_EQ(pictures.size(), 4) << pictures.join(u' ').toStdString();
}

// A report with changes is not thrown away unasked: choosing another experiment or closing the
// chapter first asks whether to save it. Cancel keeps the chapter, the experiment and the report; No
// lets the report go with the experiment; Yes saves it through the save box, then the experiment
// changes.
TEST(ClassroomProgram, AChangedReportAsksToBeSavedBeforeItGoes) {
    SimProgram program;
    ASSERT_NO_FATAL_FAILURE(LayDemo(program));
    // Another experiment: Yes, then Cancel for the report; leaving: Yes, then Cancel; another
    // experiment: Yes, then No; and once more: Yes, then Yes (the save box takes the name queued).
    program.Answers = QStringLiteral("6 2 6 2 6 7 6 6");
    ASSERT_NO_FATAL_FAILURE(program.Run(kExperimentChosen + "+0 action acDataReport\n"
                                                            "+0 wait active TfmReport\n"
                                                            "+0 action acData\n"
                                                            "+0 experiment 202\n"
                                                            "+0 action acFileExit\n"
                                                            "+0 state kept.json\n"
                                                            "+0 experiment 202\n"
                                                            "+0 state dropped.json\n"
                                                            "+0 action acDataReport\n"
                                                            "+0 wait active TfmReport\n"
                                                            "+0 action acData\n"
                                                            "+0 file saved.rtf\n"
                                                            "+0 experiment 203\n"
                                                            "+0 state saved.json\n"
                                                            "+0 quit\n"));
    const QString log = cp1251::Decode(program.Read("tarvel.log"));
    EXPECT_EQ(log.count(QStringLiteral("action acData: done")), 2) << log.toStdString();
    EXPECT_EQ(log.count(QStringLiteral("experiment 202: not chosen")), 1) << log.toStdString();
    EXPECT_EQ(log.count(QStringLiteral("experiment 202: chosen")), 1) << log.toStdString();
    // In the start-up's chooser, then after the report was saved.
    EXPECT_EQ(log.count(QStringLiteral("experiment 203: chosen")), 2) << log.toStdString();

    const QJsonObject kept = program.State("kept.json");
    EXPECT_TRUE(kept.value(QStringLiteral("title")).toString().contains(QStringLiteral("[Закон Ома")));
    EXPECT_TRUE(kept.contains(QStringLiteral("report")));
    const QJsonObject dropped = program.State("dropped.json");
    EXPECT_FALSE(dropped.value(QStringLiteral("title")).toString().contains(QStringLiteral("[Закон Ома")));
    EXPECT_FALSE(dropped.contains(QStringLiteral("report")));
    EXPECT_TRUE(program.State("saved.json")
                    .value(QStringLiteral("title"))
                    .toString()
                    .contains(QStringLiteral("[Закон Ома")));
    // The report saved holds the plots put in.
    EXPECT_TRUE(ReadFile(program.Path("saved.rtf")).contains("\\pict"));

    // The boxes, in order: each change of experiment and the leaving with the report's question after
    // it.
    const QString choose =
        QStringLiteral("Подтверждение|24|ВНИМАНИЕ! Все несохраненные данные будут утеряны.");
    const QString leave =
        QStringLiteral("Выход из программы|53124|Вы действительно хотите выйти из программы?");
    const QString save = QStringLiteral("Подтверждение|53023|Сохранить изменения в отчете?");
    QStringList boxes;
    // A box's line is "caption|flags|text"; a text's further lines follow it on lines of their own.
    for (const QString& line : QString::fromUtf8(program.Read("boxes.txt")).split(u'\n', Qt::SkipEmptyParts))
        if (line.contains(u'|')) boxes << line.section(u'\r', 0, 0);
    // Last, the save box (it has no title of its own).
    const QString saveBox = QStringLiteral("|0|");
    EXPECT_EQ(boxes.join(u'\n').toStdString(),
              QStringList({choose, save, leave, save, choose, save, choose, save, saveBox})
                  .join(u'\n')
                  .toStdString());
}

// A report is never lost, and a change given up is gone, with the boxes really shown. "Отменить" in a
// report just opened takes nothing back: the template's filling-in is no step of the user's. Its
// window's close answered "Нет" gives the changes up: the next "Отчет" starts from the template, with
// no change to ask about. The chapter's close answered "Да", "Да", and the save fails: on a full
// device, and past the account's file size limit (set in the program's own process, where the report
// with its plots passes it and the program's other files stay under it). The program goes on at once
// with a box that says why, the chapter and the report stay, the report shows again with its text and
// changes, and the next close asks again.
TEST(ClassroomProgram, AFailedSaveKeepsTheReportAndNoGivesItsChangesUp) {
    static constexpr rlim_t kLimit = 24 * 1024;
    struct Case {
        const char* name;
        rlim_t limit;  // 0: the save goes to a full device
        const char* reason;
    };
    for (const Case& c : {Case{"a full device", 0, "Нет свободного места на устройстве."},
                          Case{"the file size limit", kLimit, "Файл больше, чем позволяет учётная запись"}}) {
        SCOPED_TRACE(c.name);
        SmallDevice full;
        SimProgram program;
        if (!c.limit) {
            // Where no tmpfs may be mounted, the program's writer meets the full device instead.
            full.Fill();
            if (!full.Mounted())
                program.Environment.insert(QStringLiteral("TARVEL_TEST_NO_ROOM"), full.NoRoomSetting());
        }
        ASSERT_NO_FATAL_FAILURE(LayDemo(program));
        program.AsAPerson = true;
        // The program's log passes the limit long before the report: under it the program runs without.
        program.Log = !c.limit;
        if (c.limit)
            program.ChildSetup = [] {
                const rlimit limit{kLimit, kLimit};
                ::setrlimit(RLIMIT_FSIZE, &limit);
            };
        // A program that hangs in the failed save fails the test soon, not at the run's usual bound.
        program.BoundMs = 240000;
        const QString target = c.limit ? program.Path("report.rtf") : full.Path(QStringLiteral("report.rtf"));
        const QByteArray question = "+0 wait box Сохранить изменения в отчете?\n";
        // The report as kept, with its plots, is written where it fits: past the limit it would fail.
        const QByteArray keptExport = c.limit ? "" : "+0 export kept.rtf\n";
        ASSERT_NO_FATAL_FAILURE(program.Run(kExperimentChosenFromTheStart +
                                            "+0 action acDataReport\n"
                                            "+0 wait active TfmReport\n"
                                            "+0 action acUndo\n"
                                            "+0 state fresh.json\n"
                                            "+0 export fresh.rtf\n"
                                            "+0 action acData\n"
                                            "+0 action acClose\n" +
                                            question +
                                            "+0 press Нет\n"
                                            "+0 wait hidden TfmReport\n"
                                            "+0 action acDataReport\n"
                                            "+0 wait active TfmReport\n"
                                            "+0 state dropped.json\n"
                                            "+0 export dropped.rtf\n"
                                            "+0 action acData\n"
                                            "+0 action acFileExit\n"
                                            "+0 press Да\n" +
                                            question +
                                            "+0 press Да\n"
                                            "+0 wait box\n"
                                            "+0 file " +
                                            target.toUtf8() +
                                            "\n"
                                            "+0 wait box report.rtf\n"
                                            "+0 state failed.json\n"
                                            "+0 press Escape\n"
                                            "+0 wait chapter\n"
                                            "+0 action acDataReport\n"
                                            "+0 wait active TfmReport\n"
                                            "+0 state kept.json\n"
                                            "+0 action acFileExit\n"
                                            "+0 press Да\n" +
                                            question +
                                            "+0 state asked.json\n"
                                            "+0 press Отмена\n"
                                            "+0 wait chapter\n"
                                            "+0 action acDataReport\n"
                                            "+0 wait active TfmReport\n" +
                                            keptExport + "+0 quit\n"));
        const QString log = c.limit ? QString() : cp1251::Decode(program.Read("tarvel.log"));
        const QString changed = QStringLiteral("Изменен");
        auto shown = [](const QJsonObject& state) {
            QStringList texts;
            for (const QJsonValue& t : state.value(QStringLiteral("shown")).toArray()) texts << t.toString();
            return texts;
        };
        auto report = [](const QJsonObject& state) {
            return state.value(QStringLiteral("report")).toObject();
        };
        // The fresh report: filled in, unchanged, and "Отменить" had nothing to take back.
        if (!c.limit) {
            EXPECT_TRUE(log.contains(QStringLiteral("action acUndo: disabled, not run")))
                << log.toStdString();
        }
        EXPECT_FALSE(shown(program.State("fresh.json")).contains(changed));
        const QByteArray fresh = ReadFile(program.Path("fresh.rtf"));
        for (const char* placeholder : {"%DATE%", "%USER%", "%EXPERIMENT%"})
            EXPECT_FALSE(fresh.contains(placeholder)) << placeholder;
        // "Нет": the plots put in are gone, and so is the mark of a change.
        EXPECT_FALSE(ReadFile(program.Path("dropped.rtf")).contains("\\pict"));
        EXPECT_FALSE(shown(program.State("dropped.json")).contains(changed));
        // The failed save said why, over the chapter, and left no file.
        const QJsonArray failed = program.State("failed.json").value(QStringLiteral("boxes")).toArray();
        ASSERT_EQ(failed.size(), 1) << log.toStdString();
        const QString why = failed[0].toObject().value(QStringLiteral("text")).toString();
        EXPECT_TRUE(why.contains(target)) << why.toStdString();
        EXPECT_TRUE(why.contains(QString::fromUtf8(c.reason))) << why.toStdString();
        EXPECT_FALSE(QFile::exists(target));
        // The report shows again with its change, and the chapter's next close asks again.
        const QJsonObject kept = program.State("kept.json");
        EXPECT_TRUE(report(kept).value(QStringLiteral("shown")).toBool()) << log.toStdString();
        EXPECT_TRUE(shown(kept).contains(changed));
        if (!c.limit) {
            EXPECT_TRUE(ReadFile(program.Path("kept.rtf")).contains("\\pict"));
        }
        const QJsonArray asked = program.State("asked.json").value(QStringLiteral("boxes")).toArray();
        ASSERT_EQ(asked.size(), 1) << log.toStdString();
        EXPECT_EQ(asked[0].toObject().value(QStringLiteral("text")).toString(),
                  QStringLiteral("Сохранить изменения в отчете?"));
        if (!c.limit) {
            EXPECT_TRUE(log.contains(QStringLiteral("wait chapter: met"))) << log.toStdString();
        }
    }
}

}  // namespace
