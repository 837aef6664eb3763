#pragma once

// What the tests of vadov-informe share: a results file holding records of both editions and
// the lines a results file may hold besides (an empty key, a line without TAB, an empty line,
// a Windows-1252 key, a key with a comma and quotes, a byte 26 that hides a last line), made
// byte by byte without the program's writer; and the real program run as a process.

#ifndef _WIN32
#include <sys/stat.h>
#include <sys/sysmacros.h>
#endif

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>

namespace reporttest {

inline QByteArray Repeat(const QByteArray& field, int times) {
    QByteArray fields;
    for (int i = 0; i < times; ++i) fields += '\t' + field;
    return fields;
}

// key, total, the 100 times and the rest as the file holds them, CR LF at the end.
inline QByteArray Record(const QByteArray& key, const QByteArray& total, const QByteArray& times,
                         const QByteArray& rest = {}) {
    return key + '\t' + total + times + rest + "\r\n";
}

// Times that differ from number to number, with two decimals: the chart's curve goes up and
// down.
inline QByteArray VaryingTimes(int seed) {
    QByteArray fields;
    for (int n = 0; n < 100; ++n) {
        const int hundredths = 25 + (n * 37 + seed * 11) % 100 * 4;
        fields += '\t' + QByteArray::number(hundredths / 100) + ',' +
                  QByteArray::number(hundredths % 100).rightJustified(2, '0');
    }
    return fields;
}

// The lines of the fixture, by position from 1:
//   1 full edition "5/3/1993": every time 1.5 s, correction 10 s, preliminary task 20.5 s
//   2 basic edition "Ana": times 12,5 / 3 / 1.75 / abc / " 2,5", then 0,00
//   3 full edition with an empty key, all 0
//   4 a line of another program, without TAB
//   5 an empty line
//   6 full edition "Núñez" (Windows-1252): every time 0.5 s, correction -5 s
//   7 basic edition 'Pérez, "J"', all 0
//   8 full edition "Curva", 9 basic edition "Curva b": varying times
// then a byte 26 and a full record "oculto" that is not part of the text.
inline QByteArray FixtureBytes() {
    return Record("5/3/1993", "150,00", Repeat("1,50", 100), "\t10,00\t20,50") +
           Record("Ana", "19,75", "\t12,5\t3\t1.75\tabc\t 2,5" + Repeat("0,00", 95)) +
           Record("", "0,00", Repeat("0,00", 100), "\t0,00\t0,00") +
           "Una l\xEDnea cualquiera de otro programa\r\n" + "\r\n" +
           Record(
               "N\xFA\xF1"
               "ez",
               "50,00", Repeat("0,50", 100), "\t-5,00\t0,00") +
           Record("P\xE9rez, \"J\"", "0,00", Repeat("0,00", 100)) +
           Record("Curva", "0,00", VaryingTimes(1), "\t3,00\t12,00") +
           Record("Curva b", "0,00", VaryingTimes(2)) + "\x1A" +
           Record("oculto", "1,00", Repeat("1,00", 100), "\t0,00\t0,00");
}
inline constexpr int kFixtureRecords = 9;

// What vadov-informe says on the standard error of the fixture's records that are not the
// program's, for the records chosen (by position from 1; all when empty).
inline QByteArray FixtureWarnings(const QString& path, const QList<int>& chosen = {}) {
    const QList<QPair<int, QString>> warnings = {
        {2, "el tiempo del número 03 no es un número («abc»)"},
        {4, "no tiene ningún TAB"},
        {5, "no tiene ningún TAB"}};
    QByteArray text;
    for (const auto& [record, reason] : warnings) {
        if (chosen.isEmpty() || chosen.contains(record))
            text +=
                QStringLiteral("vadov-informe: %1: registro %2: no es un registro de VADOV: %3\n")
                    .arg(path)
                    .arg(record)
                    .arg(reason)
                    .toUtf8();
    }
    return text;
}

// Two records whose times tell their test: "Pares", an even-numbers test that stopped after
// 18, ascending, 1 s for 00 up to 10 s for 18 (correction 2 s, preliminary task 4 s); and
// "Impares", an odd-numbers test that stopped after 81, descending, 1 s for 99 down to 10 s
// for 81.
inline QByteArray FiguresBytes() {
    QList<QByteArray> even(100, "0,00"), odd(100, "0,00");
    for (int i = 0; i < 10; ++i) {
        even[2 * i] = QByteArray::number(i + 1) + ",00";
        odd[99 - 2 * i] = QByteArray::number(i + 1) + ",00";
    }
    QByteArray evenFields, oddFields;
    for (int n = 0; n < 100; ++n) {
        evenFields += '\t' + even[n];
        oddFields += '\t' + odd[n];
    }
    return Record("Pares", "55,00", evenFields, "\t2,00\t4,00") +
           Record("Impares", "55,00", oddFields, "\t0,00\t0,00");
}

inline bool WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size();
}

inline QByteArray ReadFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<no se abre>");
}

struct Outcome {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Runs a program with the arguments in a folder, in this environment; standard output may go to
// a file.
inline Outcome RunProgram(
    const QString& program, const QStringList& args, const QString& folder = QDir::currentPath(),
    const QString& outputFile = {},
    const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment()) {
    QProcess process;
    process.setWorkingDirectory(folder);
    process.setProcessEnvironment(environment);
    if (!outputFile.isEmpty()) process.setStandardOutputFile(outputFile);
    process.start(program, args);
    Outcome outcome;
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
        return outcome;
    outcome.exitCode = process.exitCode();
    outcome.out = process.readAllStandardOutput();
    outcome.err = process.readAllStandardError();
    return outcome;
}

// Runs vadov-informe as it is built.
inline Outcome RunReport(const QStringList& args, const QString& folder = QDir::currentPath(),
                         const QString& outputFile = {}) {
    return RunProgram(QStringLiteral(VADOV_INFORME), args, folder, outputFile);
}

// A character device node of the test's own making with the numbers of the kernel's "full"
// device (every write fails for want of room), in place of the system's /dev/full, which no
// test may risk replacing. False where the test may not make device nodes.
// Windows has no device nodes of a program's making (its devices are names, NUL or CON, which
// the Windows handle's own tests refuse). minor is the kernel's number of its memory device
// (3 the empty one, 7 the full one).
#ifdef _WIN32
inline bool MakeDeviceNode(const QString&, unsigned) { return false; }
#else
inline bool MakeDeviceNode(const QString& path, unsigned minor) {
    return ::mknod(QFile::encodeName(path).constData(), S_IFCHR | 0666, ::makedev(1, minor)) == 0;
}
#endif
inline bool MakeFullDevice(const QString& path) { return MakeDeviceNode(path, 7); }

}  // namespace reporttest
