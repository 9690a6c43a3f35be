#include "forms/ReportProgress.h"

#include "forms/ProgressDialog.h"
#include "platform/Report.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QScopeGuard>

namespace {
constexpr qint64 kQuietMs = 1000;   // a layout shorter than this shows no progress
constexpr qint64 kRepaintMs = 100;  // how often the progress window is brought up to date
}  // namespace

std::optional<ReportDocument> ReportProgress::Prepare(Report& report) {
    QElapsedTimer clock;
    clock.start();
    qint64 shownAt = -1;
    bool cancelled = false;
    const auto close = qScopeGuard([&] {
        report.OnProgress = nullptr;
        if (shownAt >= 0) {
            CloseProgress();
        }
    });
    report.OnProgress = [&](int placed, int rows) {
        const qint64 now = clock.elapsed();
        if (now < kQuietMs || (shownAt >= 0 && now - shownAt < kRepaintMs)) {
            return true;
        }
        if (shownAt < 0) {
            ProgressWindow()->setWindowModality(Qt::ApplicationModal);
            SetTask(QStringLiteral("Preparando Informações"), 0);
            SetCancel([&cancelled](QObject*) { cancelled = true; });
        }
        shownAt = now;
        SetProgress(rows > 0 ? static_cast<double>(placed) / rows : 0.0);
        QCoreApplication::processEvents();
        return !cancelled;
    };
    ReportDocument document = report.Prepare();
    if (report.Cancelled()) {
        return std::nullopt;
    }
    return document;
}
