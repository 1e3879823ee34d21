/*
 * These tests compare the string table from three sides: the texts LoadStr returns, the numbers
 * parsed out of the table files in the Qt resources, and the written-out list kEntries. One pair
 * of tests checks that list against the table, first the texts and then the two sets of numbers in
 * both directions. A word finder, tested on samples of its own, then goes over the Russian texts
 * and the string literals scraped from the program's sources. The English language file is parsed
 * separately, and its numbers must exist in the table. Since many checks pass on an empty input,
 * the tests first assert that the sets and lists they loop over hold something.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <map>

#include "StringTable.h"

namespace {

// One expected entry. The text is an ordinary narrow literal and is compared with toStdString(),
// which gives UTF-8, so this source must be compiled with UTF-8 literals.
struct Entry {
    // The number passed to LoadStr, and the one looked for at the start of a line in the table
    // files.
    int id;
    // Placeholders such as %s stand here unfilled, because LoadStr is given the number alone.
    const char* text;
};

// Every text of the string table, written out as the user reads it.
const Entry kEntries[] = {
    {903, "Системная ошибка: "},
    {1000, "Невозможно установить заголовок окна.\r\nСистема сообщает: "},
    {1001, "Невозможно получить класс окна.\r\nСистема сообщает: "},
    {1002, "Невозможно создать объект синхронизации.\r\nСистема сообщает: "},
    {1004, "Невозможно прочитать настройки из '%s'.\r\nПричина: Файл не найден."},
    {1007, "Невозможно открыть устройство '%s'.\r\nСистема сообщает: %s"},
    {1008, "Невозможно задать параметры устройства '%s'.\r\nСистема сообщает: %s"},
    {1010, "Введите вещественное число."},
    {1011, "Нижний предел должен быть меньше верхнего."},
    {1012, "Изменение состояния магнита окончилось неудачей."},
    {1013, "Значение должно лежать в интервале от %s до %s."},
    {5000, "Запуск программы."},
    {5001, "Остановка программы."},
    {5002, "Версия: "},
    {5003, "Вы действительно хотите выйти из программы?"},
    {5004, "Нет данных для экспорта."},
    {5008, "Введите шаг инкремента :"},
    {5009, "Вы уверены что хотите отменить процесс?"},
    {5010, "Перезапустите программу, чтобы изменения вступили в силу."},
    {5011, "Строка: %s   Столбец: %s"},
    {5100, "Тарвел"},
    {5101, "Цифровая лаборатория. Выберите раздел"},
    {5102, "Химия"},
    {5103, "Физика"},
    {5104, "Биология"},
    {5105, "Естествознание"},
    {5106, "Экология"},
    {5107, "Физиология"},
    {5120, "Экспорт данных"},
    {5121, "Экспорт таблицы"},
    {5122, "Сохранить как"},
    {5123, "Открыть"},
    {5124, "Текстовые файлы"},
    {5125, "Все файлы"},
    {5126, "Графические файлы"},
    {5127, "Файлы Microsoft Excel"},
    {5128, "RTF-файлы"},
    {5129, "AVI-файлы"},
    {5130, "Архивы изображений"},
    {5131, "BMP-файлы"},
    {5132, "Видеофайлы"},
    {5133, "Файлы прошивки"},
    {5134, "CSV-файлы"},
    {5200, "Исх. данные"},
    {5201, "Промеж. данные"},
    {5202, "Таблица"},
    {5203, "График"},
    {5204, "Статистика"},
    {5205, "Параметр"},
    {5206, "Значение"},
    {5207, "Таблица 1"},
    {5208, "Таблица 2"},
    {5209, "Зависимость"},
    {5210, "Изменен"},
    {5300, "Линейная"},
    {5301, "Сплайн"},
    {5302, "АЦП"},
    {5303, "АЦП (с калибровкой)"},
    {5304, "млТл"},
    {5305, "Гаусс"},
    {5306, "±5 мТл"},
    {5307, "±80 мТл"},
    {5308, "±40 мТл"},
    {5309, "Ньютоны"},
    {5310, "Граммы"},
    {5311, "Градусы"},
    {5312, "Радианы"},
    {5313, "0-0.2 мСм/см"},
    {5314, "0-2 мСм/см"},
    {5315, "0-20 мСм/см"},
    {5316, "0..2 мСм/см"},
    {5317, "0..10 мСм/см"},
    {5318, "Мгновенные значения"},
    {5319, "Действующее значение"},
    {5320, "±300 мА"},
    {5321, "±3000 мА"},
    {5322, "Постоянное напряжение"},
    {5323, "Переменное напряжение"},
    {5324, "Постоянный ток"},
    {5325, "Переменный ток"},
    {5326, "До 2 В"},
    {5327, "До 5 В"},
    {5328, "До 10 В"},
    {5329, "До 15 В"},
    {5330, "Оптопара"},
    {5331, "Геркон"},
    {5332, "Выключать"},
    {5333, "Включать"},
    {5334, "Инвертировать"},
    {5335, "Игнорировать"},
    {5336, "Грубо"},
    {5337, "Точно"},
    {5338, "до 100 °C"},
    {5339, "до 400 °C"},
    {5340, "до 1000 °C"},
    {5341, "Температура"},
    {5342, "Влажность"},
    {5343, "Давление"},
    {5344, "Скорость ветра"},
    {5345, "Направление ветра"},
    {5346, "Уровень осадков"},
    {5347, "Напряжение"},
    {5348, "Показатель активности N"},
    {5349, "Показатель активности Pb"},
    {5350, "Показатель активности Ca"},
    {5351, "Показатель активности F"},
    {5352, "Показатель активности Cu"},
    {5353, "Активность N"},
    {5354, "Активность Pb"},
    {5355, "Активность Ca"},
    {5356, "Активность F"},
    {5357, "Активность Cu"},
    {5358, "Концентрация нитрат-ионов"},
    {5359, "Концентрация хлорид-ионов"},
    {5360, "Потенциал электрода"},
    {5361, "Показатель активности"},
    {5362, "Активность"},
    {5363, "Концентрация"},
    {5364, "±19.6 м/с^2 (2g)"},
    {5365, "±39.2 м/с^2 (4g)"},
    {5366, "±78.4 м/с^2 (8g)"},
    {5367, "±156.8 м/с^2 (16g)"},
    {5368, "±2.18 рад/с"},
    {5369, "±4.36 рад/с"},
    {5370, "±8.72 рад/с"},
    {5371, "±17.4 рад/с"},
    {5372, "±34.8 рад/с"},
    {5373, "Ускорение"},
    {5374, "Угл. скорость"},
    {5375, "L, мм ="},
    {5376, "V, мл ="},
    {5377, "Магнит :"},
    {5378, "Магнит: 0"},
    {5379, "T раствора,°C="},
    {5380, "φ, В ="},
    {5381, "Число отсчетов"},
    {5382, "Количество измерений"},
    {5383, "Доля измерений, %"},
    {5384, "Канал 1"},
    {5385, "Канал 2"},
    {5386, "Базовая"},
    {5387, "Пользовательская"},
    {5388, "Нитрат-ионы"},
    {5389, "Хлорид-ионы"},
    {5390, "X-Координата"},
    {5391, "Y-Координата"},
    {5392, "Z-Координата"},
    {5393, "Сумма"},
    {5400, "Интервал, с="},
    {5401, "Мощность : "},
    {5402, "Время эксперимента : "},
    {5403, "Диапазон %s"},
    {5404, "Зависимость от времени"},
    {5405, "Ввод данных по нажатию"},
    {5406, "Ввод абсциссы вручную"},
    {5407, "Зависимость одного от другого "},
    {5408, "Зависимость одного от другого (по нажатию)"},
    {5409, "Показания"},
    {5410, "Мощность"},
    {5411, "Введите мощность (1..100):"},
    {5412, "Время эксперимента, с"},
    {5413, "Введите время эксперимента (1..30):"},
    {5414, "Концентрация CO2, ppm"},
    {5415, "Введите концентрацию CO2, ppm:"},
    {5416, "Диаметр шприца, мм"},
    {5417, "Введите диаметр шприца, мм"},
    {5418, "Интервал, с"},
    {5419, "Введите интервал усреднения, с:"},
    {5420, "Абсцисса"},
    {5421, "Введите значение абсциссы:"},
    {5422, "При смене режима текущие данные будут утеряны. Продолжить?"},
    {5423, "Недостаточно данных для проведения экспоненты"},
    {5424, "Выберите интервал для проведения экспоненты"},
    {5425, "Невозможно вычислить коэффициенты кривой.\r\nПричина: Недостаточно данных."},
    {5426, "Установите горизонатльные маркеры соответствующие амплитуде сигнала."},
    {5427, "Процедура настройки закончилась неудачей.\r\nВнешняя засветка слишком сильна."},
    {5500, "Ось "},
    {5501, "Ключ"},
    {5502, "Номер"},
    {5503, "dt, с"},
    {5504, "Период, с"},
    {5505, "Период T, с"},
    {5506, "to, с"},
    {5507, "S, м"},
    {5508, "Величина"},
    {5509, "&Камера"},
    {5510, "&Файл"},
    {5511, "Файл"},
    {5512, "Кадр"},
    {5513, "Время, с"},
    {5514, "Радиус"},
    {5515, "Угол"},
    {5516, "Длина"},
    {5517, "&Точки"},
    {5518, "&Отрезки"},
    {5519, "&Углы"},
    {5520, "О&кружности"},
    {5521, "Имя файла"},
    {5522, "Размер файла"},
    {5523, "Разрешение"},
    {5524, "Длительность, сек"},
    {5525, "Количество кадров"},
    {5526, "Кадров в секунду"},
    {5527, "Кб"},
    {5528, "%1 x %2, %3 кадр/с"},
    {5529, "Отсутствует"},
    {5530, "Диапазон :"},
    {5531, "&Диапазон :"},
    {5532, "Ускорение :"},
    {5533, "Угловая скорость :"},
    {5534, "Тип сигнала :"},
    {5535, "Постоянный ток"},
    {5536, "Переменный ток"},
    {5537, "Необходима настройка"},
    {5538, "Установить ноль"},
    {10000,
     "Измерительные устройства не обнаружены!\r\nПричина: COM-порты в системе не обнаружены.\r\nПроверьте "
     "правильность подключения измерительных устройств к ПК."},
    {10001,
     "Измерительные устройства не обнаружены!\r\nПричина: Возможно они используются другой программой.\r\n"
     "Закройте программы, использующие измерительные устройства и проверьте правильность подключения "
     "их к ПК."},
    {10002, "Ошибка получения данных от измерительного устройства."},
    {10003, "Ошибка посылки данных измерительному устройству."},
    {10004, "Полученный пакет имеет неверный формат."},
    {15000, "Вы уже подключены к измерительным устройствам. Порты: '%s'\r\nНеобходимо переподключение?"},
    {15001, "Вы действительно хотите перезагрузить измерительные устройства?"},
    {15002, "Перезагрузка измерительных устройств успешно выполнена."},
    {15003, "Перезагрузка измерительных устройств окончилась неудачей."},
    {15004, "Запуск измерений невозможен.\r\nДля запуска измерений выберите хотя бы один датчик."},
    {15007, "Введите значение величины в точке %s :"},
    {15008, "Время ожидания истекло. Ожидать далее?"},
    {15009, "Идет настройка датчика..."},
    {15010, "Настройка датчика успешно завершена."},
    {15011, "Настройка датчика закончилась неудачей.\r\nВремя ожидания истекло."},
    {15012, "Настройка датчика закончилась неудачей.\r\nКод ошибки: 0x"},
    {15013, "Запись по адресу 0x%s, размер данных %s"},
    {15014, "%s не удалась\r\n%s\r\nПродолжить?"},
    {15015, "Загрузка прошивки не удалась."},
    {15016, "Устройство %s"},
    {15017, "Идёт прошивка..."},
    {20000, "Ошибка"},
    {20001, "Внимание"},
    {20002, "Информация"},
    {20003, "Подтверждение"},
    {20004, "Выход из программы"},
    {20005, "Ввод данных"},
    {20006, "Данные"},
    {65525, "Поле '%s' не найдено."},
};

// The numbers the compiled-in table files define, read from the files themselves.
QSet<int> DefinedIds() {
    // Anchored at the line start, so an equals sign further on in a text cannot make an entry: "
    // 5010 = text" yields 5010, while a line that starts with anything but blanks and digits
    // yields nothing.
    static const QRegularExpression entry(QStringLiteral(R"(^\s*(\d+)\s*=)"));
    QSet<int> ids;
    // The ":/" prefix is Qt's resource system, so this lists what was built into the test binary,
    // not a folder on disk.
    QDir dir(QStringLiteral(":/strings"));
    for (const QString& name : dir.entryList({QStringLiteral("*.txt")}, QDir::Files)) {
        QFile f(dir.filePath(name));
        // An unreadable file only leaves its numbers out; the callers assert that the resulting
        // set is not empty.
        if (!f.open(QIODevice::ReadOnly)) continue;
        // Splitting at the line feed may leave a carriage return at the end of a line, which does
        // no harm as only the start is matched.
        for (const QString& line : QString::fromUtf8(f.readAll()).split(u'\n')) {
            const QRegularExpressionMatch m = entry.match(line);
            // A set keeps one copy, so a number met twice counts once.
            if (m.hasMatch()) ids.insert(m.captured(1).toInt());
        }
    }
    return ids;
}

// The English words of a text: words of three Latin letters or more with a small one among them. The
// names a text quotes are passed over: a word with a dot inside, a slash, a backslash, an equals sign,
// a digit, an underscore, a bracket or a placeholder's percent sign (a file, a path, a key, a section, a
// model code), a word joined of capitalised words (a settings key, a handler), a format's letter before
// a hyphen ("S-record"), a handler's "class::function" and the names listed (with the unit "ppm", which
// the program spells in Latin).
QStringList EnglishWords(QString text) {
    // Taken out before the text is split, because a colon separates words: "tDevice::Init" would
    // otherwise leave "Init" standing alone, and that would be reported.
    static const QRegularExpression handler(QStringLiteral(R"(\w+::~?\w+)"));
    // The full stop is deliberately not among the separators, so "Template.rtf" stays one word and
    // its inner dot can mark it as a name.
    static const QRegularExpression word(QStringLiteral(R"([^\s"'«»(),:;!?]+)"));
    // The first two alternatives may match anywhere in the word: "F727" goes by its digit,
    // "ParentID" by the small letter followed by a capital. The third holds only at the start, as
    // in "S-record".
    static const QRegularExpression name(QStringLiteral(R"([./\\=%0-9_\[\]]|[a-z][A-Z]|^[A-Z]-)"));
    // Compared whole and with case: "ppm" is passed over, "Ppm" would be reported.
    static const QStringList names = {QStringLiteral("Bluetooth"), QStringLiteral("Microsoft"),
                                      QStringLiteral("Excel"), QStringLiteral("ppm")};
    // The whole word must be Latin, so "COM-порт" is no English word, and with fewer than three
    // characters "to" is not counted either.
    static const QRegularExpression latin(QStringLiteral(R"(^[A-Za-z-]{3,}$)"));
    // Asks for one small letter, which lets abbreviations in capitals, such as "INFO", pass.
    static const QRegularExpression small(QStringLiteral("[a-z]"));
    // The text was taken by value, so cutting it here leaves the caller's string as it was.
    text.remove(handler);
    QStringList found;
    for (auto it = word.globalMatch(text); it.hasNext();) {
        // Closing dots must go before the name test, since any dot left makes the word a name:
        // "failed." has to become "failed" to be reported. A lone "." shrinks to an empty word,
        // which matches no pattern below.
        QString w = it.next().captured();
        while (w.endsWith(u'.')) w.chop(1);
        if (name.match(w).hasMatch() || names.contains(w)) continue;
        if (latin.match(w).hasMatch() && small.match(w).hasMatch()) found << w;
    }
    return found;
}

// The [Strings] section of a language file: its entries by number.
std::map<int, QString> LanguageStrings(const QString& fileName) {
    QFile f(fileName);
    // A fatal assertion cannot be used in a function that returns a value. After a failed open the
    // map comes back empty, and the caller's own assertion stops the test.
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << fileName.toStdString();
    std::map<int, QString> entries;
    // Lines ahead of the first section header are ignored.
    bool inStrings = false;
    for (QString line : QString::fromUtf8(f.readAll()).split(u'\n')) {
        // Removes the carriage return along with outer blanks, so a header is compared without
        // them and a text loses its trailing blanks.
        line = line.trimmed();
        // Any line that starts with a bracket is taken for a header: it switches collecting on for
        // [Strings], in any case, and off for every other section.
        if (line.startsWith(u'['))
            inStrings = line.compare(QStringLiteral("[Strings]"), Qt::CaseInsensitive) == 0;
        // The first equals sign divides number and text, so "5375=L, mm =" gives 5375 and "L, mm
        // =".
        const qsizetype eq = line.indexOf(u'=');
        bool number = false;
        // Position 0 (no name) and -1 (no equals sign) both leave the flag false, as does a name
        // that is not a number, so such lines are skipped.
        const int id = eq > 0 ? line.left(eq).trimmed().toInt(&number) : 0;
        // If a number comes twice, the later text replaces the earlier one.
        if (inStrings && number) entries[id] = line.mid(eq + 1);
    }
    return entries;
}

// The texts the program's sources hand to a box: every string literal inside the call of a message box
// helper, of an exception the error box shows, of a device's reply error or of a reader's failure; as
// "file: text".
QStringList BoxLiterals(const QString& folder) {
    // The match ends just behind the opening parenthesis, which is where the argument scan begins.
    // The word boundary keeps out longer names that merely end in one of these, and the exception
    // types count only after "throw".
    static const QRegularExpression call(QStringLiteral(
        R"(\b(?:throw\s+(?:Exception|EConvertError|EListError|EFOpenError|EStreamError|EOSError|EMCIDeviceError)|)"
        R"(MessageBox|WarningBox|ReplyError|Fail)\s*\()"));
    // A backslash is consumed together with the character after it, so an escaped quote does not
    // end the literal. The capture keeps the source spelling: a line break stays a backslash and a
    // letter.
    static const QRegularExpression literal(QStringLiteral(R"re("((?:[^"\\\n]|\\.)*)")re"));
    QStringList found;
    for (QDirIterator it(folder, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                         QDirIterator::Subdirectories);
         it.hasNext();) {
        const QString path = it.next();
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
        const QString source = QString::fromUtf8(f.readAll());
        // The search resumes behind the opening parenthesis, not behind the whole call, so a
        // matching call nested in the arguments is visited too and its literals are listed twice.
        for (auto m = call.globalMatch(source); m.hasNext();) {
            // The call's arguments: up to its closing parenthesis, the literals' own brackets aside.
            qsizetype i = m.next().capturedEnd();
            // Starts at one because the pattern has already consumed the opening parenthesis. In
            // Fail(tr("a)b"), x) the depth goes 1, 2, 1, 0; the bracket inside the quotes is not
            // counted.
            int depth = 1;
            const qsizetype start = i;
            // The loop also ends at the end of the source. Otherwise it leaves i one past the
            // closing parenthesis, which does not matter, as only literals are taken from the
            // range.
            for (bool quoted = false; i < source.size() && depth > 0; ++i) {
                const QChar c = source[i];
                if (quoted) {
                    if (c == u'\\')
                        ++i;
                    else if (c == u'"')
                        quoted = false;
                } else if (c == u'"')
                    quoted = true;
                else if (c == u'(')
                    ++depth;
                else if (c == u')')
                    --depth;
            }
            const QString args = source.mid(start, i - start);
            // Adjacent literals that the compiler would join are listed one by one. The path is
            // relative to the folder, so an entry reads the same wherever the sources lie.
            for (auto l = literal.globalMatch(args); l.hasNext();)
                found << QDir(folder).relativeFilePath(path) + QStringLiteral(": ") + l.next().captured(1);
        }
    }
    return found;
}

}  // namespace

// The language tests take an empty result for success, so this one shows that the finder does
// report words, and in the order of the text.
TEST(StringTable, EnglishWordsAreFoundAndNamesPassedOver) {
    // "to" is too short and "%s" holds a percent sign, which leaves "from".
    EXPECT_EQ(EnglishWords(QStringLiteral("Значение должно лежать в интервале from %s to %s!.")),
              QStringList({"from"}));
    // "not" has exactly three letters, the shortest length that counts.
    EXPECT_EQ(EnglishWords(QStringLiteral("Field '%s' not found")), QStringList({"Field", "not", "found"}));
    // Nothing is left here: the file and paths go by dot, slash or backslash, the others by digit,
    // Cyrillic letters, equals sign or bracket, and "V." is one letter once its dot is cut.
    EXPECT_EQ(
        EnglishWords(QStringLiteral("Файл \"Template.rtf\" (/home/pupil/tarvel.ini, .\\scenario\\a.ini): "
                                    "датчик F727, COM-порт, ключ DeltaX=0, раздел [General], 5 V.")),
        QStringList());
    EXPECT_EQ(EnglishWords(QStringLiteral("tDevice::Init: ключ ParentID, ответ TfmY747::OnGetMode, файл "
                                          "S-record, Bluetooth, Unknown range")),
              QStringList({"Unknown", "range"}));
}

// In Russian, the program's own language, no text of the table that a box, a list or a dialog shows
// holds an English word; the names of files, models, units and settings keys it quotes aside.
TEST(StringTable, TheRussianTextsHoldNoEnglishWord) {
    // The numbers come from the table files rather than kEntries, so a newly added text is checked
    // even before it is listed.
    const QSet<int> defined = DefinedIds();
    ASSERT_FALSE(defined.isEmpty());
    for (int id : defined) {
        const QString text = LoadStr(id);
        EXPECT_TRUE(EnglishWords(text).isEmpty()) << "string " << id << ": " << text.toStdString();
    }
}

// The English language file replaces entries the table has, with English texts.
TEST(StringTable, TheEnglishFileTranslatesEntriesOfTheTable) {
    // The range is the whole Cyrillic block, because Ё (U+0401) lies outside the run from А to я
    // (U+0410 to U+044F).
    static const QRegularExpression cyrillic(QStringLiteral("[\u0400-\u04FF]"));
    const std::map<int, QString> english = LanguageStrings(QStringLiteral(TARVEL_ENGLISH_LNG));
    ASSERT_FALSE(english.empty());
    const QSet<int> defined = DefinedIds();
    // Checked in one direction only: the file may leave entries of the table untranslated, apart
    // from those required below.
    for (const auto& [id, text] : english) {
        EXPECT_TRUE(defined.contains(id)) << "string " << id << " is not in the table";
        EXPECT_FALSE(cyrillic.match(text).hasMatch()) << "string " << id << ": " << text.toStdString();
    }
    // The restart the language menu asks for, and the firmware update's list, progress, question and
    // failure, whose dialog English translates, are told in the language in use.
    for (int id : {5010, 15013, 15014, 15015, 15016, 15017})
        EXPECT_EQ(english.count(id), 1u) << "string " << id;
}

// No text the sources hand to a box, a message box helper or an exception the error box shows holds an
// English word; the names of files, models, units, settings keys and handlers it quotes aside.
TEST(StringTable, TheBoxTextsOfTheSourcesHoldNoEnglishWord) {
    // Texts no box shows: a probe's failure goes to the log only.
    static const QStringList logOnly = {QStringLiteral("device/DeviceDetector.cpp: INFO failed.")};
    const QStringList literals = BoxLiterals(QStringLiteral(TARVEL_SOURCE_FOLDER));
    // Guards against a wrong folder or a pattern that no longer matches, either of which would
    // leave few or no texts to check; 101 literals are the least that pass.
    ASSERT_GT(literals.size(), 100);
    for (const QString& text : literals) {
        // The exemption compares path and text together, so moving the file or rewording the
        // message ends it.
        if (logOnly.contains(text)) continue;
        // Cuts off the path up to the first colon, so that only the message is judged.
        EXPECT_TRUE(EnglishWords(text.mid(text.indexOf(u':') + 1)).isEmpty()) << text.toStdString();
    }
}

// The comparison is exact, down to the blank that ends "Версия: " and the carriage return and line
// feed inside longer texts. LoadStr must be answering in Russian when this runs.
TEST(StringTable, EveryEntryReadsAsWritten) {
    for (const Entry& e : kEntries) EXPECT_EQ(LoadStr(e.id).toStdString(), e.text) << "string " << e.id;
}

// Completes the test above, which cannot notice an entry missing from the list. A number added to
// a table file alone fails the first loop, one added to kEntries alone the second, so both have to
// be changed together.
TEST(StringTable, DefinesExactlyTheListedEntries) {
    QSet<int> listed;
    for (const Entry& e : kEntries) listed.insert(e.id);
    const QSet<int> defined = DefinedIds();
    ASSERT_FALSE(defined.isEmpty());
    for (int id : defined) EXPECT_TRUE(listed.contains(id)) << "string " << id << " has no text in this list";
    for (int id : listed) EXPECT_TRUE(defined.contains(id)) << "string " << id << " is not in the table";
}
