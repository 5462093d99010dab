#pragma once

#include "support/ui/FakeScriptRunner.h"
#include "support/ui/RecordingFileRevealer.h"
#include "ui/admin/AdminViewModel.h"

#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>
#include <memory>

namespace brimvale::test {

// An admin model whose administrator runs go to a fake: each run takes the next queued
// outcome (a plain success when none is queued) and can be held; commands and reveals are
// recorded.
class AdminFixture : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(brimvale::AdminViewModel *vm READ vm CONSTANT)
    Q_PROPERTY(QStringList commands READ commands)
    Q_PROPERTY(QStringList revealed READ revealed)
    Q_PROPERTY(int finishedRuns READ finishedRuns)

public:
    explicit AdminFixture(QObject *parent = nullptr);
    ~AdminFixture() override;

    AdminViewModel *vm() const { return m_vm.get(); }
    QStringList commands() const;
    QStringList revealed() const { return m_revealer.revealed; }
    int finishedRuns() const { return m_runner.finished(); }

    // A listing of a few caches and logs, 4.6 GB in all.
    Q_INVOKABLE void queueSampleListing();
    Q_INVOKABLE void queueOutput(const QString &output);
    Q_INVOKABLE void queueFailure(const QString &message);
    Q_INVOKABLE void queueCancel();
    Q_INVOKABLE void holdRuns() { m_runner.hold(); }
    Q_INVOKABLE void releaseRuns() { m_runner.release(); }

    static QString sampleListing();

private:
    FakeScriptRunner m_runner;
    RecordingFileRevealer m_revealer;
    std::unique_ptr<AdminViewModel> m_vm;
};

} // namespace brimvale::test
