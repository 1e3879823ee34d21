// Fuzz target of the settings readers. Input: a sensor's serial number (up to the first line feed), which
// names a window's section as "<model code>_<serial>", then a file's bytes. The file is read as the program
// settings file (tarvel.cfg: the whole file as Name=Value lines) and as the window settings file (tarvel.ini:
// one section per window), and both are written back as the program writes them. A serial number with a
// control character names a section the file writes escaped and reads back. Besides the sanitizers'
// findings it checks that
// - a whole-file list saved and loaded again comes back line for line, with the one changed value;
// - a section read through the settings list agrees with the ini file's own lookups;
// - a window's values saved into its section are read back, and every other section stays as it was.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "Cp1251.h"
#include "Exceptions.h"
#include "IniFile.h"
#include "Settings.h"

namespace {

void Write(const QString& path, const char* data, size_t size) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) std::abort();
    f.write(data, qint64(size));
}

// The keys the program reads from its settings file.
const char* const kProgramKeys =
    "Timeout IgnoreCD DefCDCSpeed CDCSpeedUp Latency InSize OutSize MaxPackets FixWine HID_SendReportID "
    "HID_RecvReportID BLEServiceUUID BLEWriteCharacteristic BLESubscribeCharacteristic CheckBluetoothTimeout "
    "LanguageID UseFTDI UseHID UseCDC BLEScanTime";

// The program settings file: read, every value looked up, one value changed, saved and read again.
void ProgramSettings(const QString& file, const QString& copy) {
    tSettings settings(false);
    settings.SetFileName(file);
    settings.Load();
    const QStringList lines = settings.Lines();
    if (settings.GetCount() != lines.size()) std::abort();
    for (const QString& key : QString::fromLatin1(kProgramKeys).split(u' ')) SettingInt(settings, key, 0);
    for (int i = 0; i < settings.GetCount(); ++i) {
        const QString name = settings.GetNameByIndex(i);
        if (settings.GetSettingByIndex(i) != settings.GetSettingByName(name)) std::abort();
        SettingInt(settings, name, -1);
    }
    settings.SetSettingByName(QStringLiteral("LanguageID"), QStringLiteral("1033"));
    const QStringList changed = settings.Lines();
    settings.Save(copy);
    tSettings again(copy, false);
    again.Load();
    if (again.Lines() != changed || again.GetSettingByName(QStringLiteral("LanguageID")) != u"1033")
        std::abort();
    if (changed.size() != lines.size() && changed.size() != lines.size() + 1) std::abort();
}

// The name an ini file gives a section it writes: a line break as a blank, "]" as "_", any other
// control character (but tab, form feed and the end-of-file mark) as "\xNN".
QString WrittenName(const QString& s) {
    QString out;
    for (QChar c : s) {
        if (c == u'\r' || c == u'\n') c = u' ';
        const char16_t u = c.unicode();
        if (u < 0x20 && u != u'\t' && u != u'\f' && u != 0x1A)
            out += QStringLiteral("\\x%1").arg(unsigned(u), 2, 16, QLatin1Char('0')).toUpper().replace(u'X', u'x');
        else
            out += u == u']' ? QChar(u'_') : c;
    }
    return out.trimmed();
}

// The window settings file: every section read through a settings list and through the ini file, then
// a window's values saved into its section.
void WindowSettings(const QString& file, const QString& section) {
    const TIniFile ini(file);
    const QStringList sections = ini.ReadSections();
    for (const QString& s : sections) {
        // A settings list without a section is the whole file; a window's section always has a name.
        if (s.isEmpty()) continue;
        tSettings values(file, s, false);
        values.Load();
        const QStringList keys = ini.ReadSection(s);
        if (values.GetCount() != keys.size()) std::abort();
        for (const QString& key : keys) {
            const QString text = ini.ReadString(s, key, QStringLiteral("-"));
            if (text != values.GetSettingByName(key)) std::abort();
            if (ini.ReadInteger(s, key, -7) != SettingInt(values, key, -7)) std::abort();
        }
    }

    // As a measurement window saves its settings: a fresh list of three values.
    tSettings window(file, section, false);
    window.SetSettingByName(QStringLiteral("Freq"), QStringLiteral("1000"));
    window.SetSettingByName(QStringLiteral("MinX"), QStringLiteral("0"));
    window.SetSettingByName(QStringLiteral("DeltaX"), QStringLiteral("20"));
    window.Save();
    const TIniFile after(file);
    if (after.ReadInteger(section, QStringLiteral("Freq"), -1) != 1000 ||
        after.ReadInteger(section, QStringLiteral("DeltaX"), -1) != 20)
        std::abort();
    tSettings reread(file, section, false);
    reread.Load();
    if (reread.GetSettingByName(QStringLiteral("MinX")) != u"0") std::abort();
    const QString written = WrittenName(section);
    for (const QString& s : sections)
        if (s.compare(written, Qt::CaseInsensitive) != 0 &&
            ini.ReadSectionValues(s) != after.ReadSectionValues(s))
            std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static QTemporaryDir dir;
    static const QString cfg = dir.filePath(QStringLiteral("tarvel.cfg"));
    static const QString copy = dir.filePath(QStringLiteral("copy.cfg"));
    static const QString ini = dir.filePath(QStringLiteral("tarvel.ini"));
    const char* bytes = reinterpret_cast<const char*>(data);
    const void* lf = std::memchr(bytes, '\n', size);
    const size_t nameSize = lf ? size_t(static_cast<const char*>(lf) - bytes) : 0;
    const size_t at = lf ? nameSize + 1 : 0;
    QString serial = cp1251::Decode(bytes, qsizetype(nameSize));
    if (serial.endsWith(u'\r')) serial.chop(1);

    Write(cfg, bytes + at, size - at);
    Write(ini, bytes + at, size - at);
    // A file that is no text is refused by the reader of the whole file, and left as it was; the
    // window settings file is refused only where more than a quarter of its lines hold a control
    // character (the others are read with it escaped).
    auto refused = [](const QString& file, const QString& section) {
        tSettings settings(file, section, false);
        try {
            settings.Load();
        } catch (const EFOpenError&) {
            return true;
        }
        return false;
    };
    if (TIniFile::IsText(cp1251::Decode(bytes + at, qsizetype(size - at))))
        ProgramSettings(cfg, copy);
    else if (!refused(cfg, QString()))
        std::abort();
    const QString section = QStringLiteral("V347_") + serial;
    if (!TIniFile(ini).IsText()) {
        if (!refused(ini, section)) std::abort();
        return 0;
    }
    WindowSettings(ini, section);
    return 0;
}
