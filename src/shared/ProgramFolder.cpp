#include "shared/ProgramFolder.h"

#include <QCoreApplication>

namespace vantrel::shared {

namespace {
QString g_folder;
QString g_title = QStringLiteral("Vantrel");
}  // namespace

QString ProgramFolder() { return g_folder.isEmpty() ? QCoreApplication::applicationDirPath() : g_folder; }

void SetProgramFolder(const QString& folder) { g_folder = folder; }

QString ProgramTitle() { return g_title; }

void SetProgramTitle(const QString& title) { g_title = title; }

}  // namespace vantrel::shared
