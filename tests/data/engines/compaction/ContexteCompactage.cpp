#include "ContexteCompactage.h"

#include <sys/wait.h>
#include <unistd.h>

void Compactage::LaisserJournalChaud(const QString& Chemin, const char* Sql)
{
    const QByteArray chemin = QFile::encodeName(Chemin);
    const pid_t enfant = fork();
    ASSERT_GE(enfant, 0);
    if (enfant == 0) {
        // A cache of two pages spills the changed pages into the base before the commit.
        sqlite3* base = nullptr;
        sqlite3_open(chemin.constData(), &base);
        sqlite3_exec(base, "PRAGMA cache_size = 2; BEGIN;", nullptr, nullptr, nullptr);
        sqlite3_exec(base, Sql, nullptr, nullptr, nullptr);
        _exit(0);
    }
    int etat = 0;
    ASSERT_EQ(waitpid(enfant, &etat, 0), enfant);
}
