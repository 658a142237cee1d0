#include "JetErreur.h"

#include <QDir>
#include <QFileInfo>

#include <sqlite3.h>

namespace {

// The failures of a file or folder that cannot be written: the file itself read-only, a journal
// that cannot be created beside it, writing refused by the system.
bool EcritureImpossible(int Code)
{
    const int primaire = Code & 0xff;
    return primaire == SQLITE_READONLY || primaire == SQLITE_CANTOPEN || primaire == SQLITE_PERM;
}

} // namespace

bool EcritureImpossibleSQLite(sqlite3* Base)
{
    const char* fichier = Base ? sqlite3_db_filename(Base, "main") : nullptr;
    return fichier && *fichier && EcritureImpossible(sqlite3_extended_errcode(Base));
}

QString MessageErreurSQLite(sqlite3* Base, const QString& Message, const QString& Requete)
{
    if (EcritureImpossibleSQLite(Base)) {
        const char* fichier = sqlite3_db_filename(Base, "main");
        const QFileInfo info(QString::fromUtf8(fichier));
        return QStringLiteral("Le fichier \"%1\" ne peut pas être écrit : il est en lecture seule, ou son dossier \"%2\" "
                              "l'est. Donnez le droit d'écriture sur ce dossier et sur ses fichiers (ou copiez-le sur un "
                              "disque où l'on peut écrire), puis recommencez.")
            .arg(QDir::toNativeSeparators(info.absoluteFilePath()), QDir::toNativeSeparators(info.absolutePath()));
    }
    return Requete.isEmpty() ? Message : QStringLiteral("%1\nRequête : %2").arg(Message, Requete);
}
