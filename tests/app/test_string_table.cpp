#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>

#include "StringTable.h"

namespace {

struct Entry {
    int id;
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
    {1013, "Значение должно лежать в интервале from %s to %s!."},
    {5000, "Запуск программы."},
    {5001, "Остановка программы."},
    {5002, "Версия: "},
    {5003, "Вы действительно хотите выйти из программы?"},
    {5004, "Нет данных для экспорта."},
    {5008, "Введите шаг инкремента :"},
    {5009, "Вы уверены что хотите отменить процесс?"},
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
    {20000, "Ошибка"},
    {20001, "Внимание"},
    {20002, "Информация"},
    {20003, "Подтверждение"},
    {20004, "Выход из программы"},
    {20005, "Ввод данных"},
    {20006, "Данные"},
    {65525, "Field '%s' not found"},
};

// The numbers the compiled-in table files define, read from the files themselves.
QSet<int> DefinedIds() {
    static const QRegularExpression entry(QStringLiteral(R"(^\s*(\d+)\s*=)"));
    QSet<int> ids;
    QDir dir(QStringLiteral(":/strings"));
    for (const QString& name : dir.entryList({QStringLiteral("*.txt")}, QDir::Files)) {
        QFile f(dir.filePath(name));
        if (!f.open(QIODevice::ReadOnly)) continue;
        for (const QString& line : QString::fromUtf8(f.readAll()).split(u'\n')) {
            const QRegularExpressionMatch m = entry.match(line);
            if (m.hasMatch()) ids.insert(m.captured(1).toInt());
        }
    }
    return ids;
}

}  // namespace

TEST(StringTable, EveryEntryReadsAsWritten) {
    for (const Entry& e : kEntries) EXPECT_EQ(LoadStr(e.id).toStdString(), e.text) << "string " << e.id;
}

TEST(StringTable, DefinesExactlyTheListedEntries) {
    QSet<int> listed;
    for (const Entry& e : kEntries) listed.insert(e.id);
    const QSet<int> defined = DefinedIds();
    ASSERT_FALSE(defined.isEmpty());
    for (int id : defined) EXPECT_TRUE(listed.contains(id)) << "string " << id << " has no text in this list";
    for (int id : listed) EXPECT_TRUE(defined.contains(id)) << "string " << id << " is not in the table";
}
