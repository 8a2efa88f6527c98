/*
 * Echoes each benchmark figure as it arrives, keeps them in arrival order, and later turns the
 * list into a closing table and a JSON file. Pass or fail is never stored: it is worked out from
 * value and budget wherever needed. The table and the file therefore cover only figures added
 * before the call.
 */
#include "Report.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QSysInfo>
#include <QThread>
#include <algorithm>
#include <cstdio>

void Report::add(Figure figure) {
    std::printf("  %-56s %10.3f %-6s %s\n", qPrintable(figure.name), figure.value,
                qPrintable(figure.unit), figure.pass() ? "pass" : "FAIL");
    // Output to a pipe or file is block-buffered, so without this a qFatal in a later figure would
    // lose the lines already printed.
    std::fflush(stdout);
    // Moved last, because the line above still reads the figure's strings.
    figures_.push_back(std::move(figure));
}

bool Report::allPass() const {
    // True for an empty report; a value equal to its budget passes, so 4.0 against 4.0 holds.
    return std::all_of(figures_.begin(), figures_.end(), [](const Figure& f) { return f.pass(); });
}

void Report::print() const {
    auto number = [](std::optional<double> v) {
        return v ? QString::number(*v, 'f', 3) : QStringLiteral("-");
    };
    std::printf("\n%-56s %10s %10s %10s %-6s %s\n", "figure", "median", "value", "budget", "unit",
                "result");
    for (const Figure& f : figures_)
        std::printf("%-56s %10s %10.3f %10s %-6s %s\n", qPrintable(f.name),
                    qPrintable(number(f.median)), f.value, qPrintable(number(f.budget)),
                    qPrintable(f.unit), f.pass() ? "pass" : "FAIL");
    std::printf("\n%s\n", allPass() ? "every budget holds" : "SOME BUDGETS ARE MISSED");
}

bool Report::write(const QString& path) const {
    QJsonArray figures;
    for (const Figure& f : figures_) {
        QJsonObject o{{"name", f.name},
                      {"unit", f.unit},
                      {"value", f.value},
                      {"pass", f.pass()},
                      {"note", f.note}};
        // An absent median or budget leaves its key out instead of writing null or 0, so readers
        // must test for it.
        if (f.median) o.insert("median", *f.median);
        if (f.budget) o.insert("budget", *f.budget);
        figures.append(o);
    }
    const QJsonObject machine{{"cpu_cores", QThread::idealThreadCount()},
                              {"kernel", QSysInfo::kernelVersion()},
                              {"os", QSysInfo::prettyProductName()},
                              {"qt", QString::fromLatin1(qVersion())}};
    const QJsonObject root{{"machine", machine}, {"pass", allPass()}, {"figures", figures}};
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    file.write(QJsonDocument(root).toJson());
    // A failed write above makes commit return false too, and the file already at path stays as it
    // was.
    return file.commit();
}
