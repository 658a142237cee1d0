#include "JetErreur.h"

#include "JetAttente.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <sqlite3.h>

#include <cerrno>
#include <cstdlib>

#include <unistd.h>

namespace {

// The failures of a file or folder that cannot be written: the file itself read-only, a folder
// where its journal cannot be created for want of the right (SQLITE_READONLY_DIRECTORY), writing
// refused by the system. A journal that cannot be created on an open base for any other reason
// (SQLITE_CANTOPEN: a disk out of room or inodes, a quota, an input/output error) is a failure of
// the storage.
bool EcritureImpossible(int Code)
{
    const int primaire = Code & 0xff;
    return primaire == SQLITE_READONLY || primaire == SQLITE_PERM;
}

// The last failure met by this thread: a connection belongs to one thread at a time, and its engine
// reads it right after the failing call, before the clean-up calls that follow change SQLite's own
// error code.
struct TPanne {
    sqlite3* Base = nullptr;
    int Code = SQLITE_OK;
    // For a journal that could not be created: the system's reason a file cannot be created beside
    // the base (0: none found, the cause gone by then).
    int Systeme = 0;
};
thread_local TPanne DernierePanne;

// SQLite retries a journal it cannot create read-only before it answers, which loses the system's
// reason: a file made and removed at once beside the base finds it again (no room or no inode left,
// a quota, an input/output error, too many files open).
int ErreurCreationACote(sqlite3* Base)
{
    const char* fichier = Base ? sqlite3_db_filename(Base, "main") : nullptr;
    if (!fichier || !*fichier) return 0;
    QByteArray modele = QFile::encodeName(QFileInfo(QString::fromUtf8(fichier)).absolutePath()) + "/.journal-essai-XXXXXX";
    const int descripteur = ::mkstemp(modele.data());
    if (descripteur < 0) return errno;
    ::close(descripteur);
    ::unlink(modele.constData());
    return 0;
}

// A journal that cannot be created, by the system's reason.
QString CauseJournalNonCree(int Systeme)
{
    switch (Systeme) {
    case ENOSPC:
    case EDQUOT:
        return QStringLiteral("le disque est plein ou le quota est atteint : le journal de la base ne peut pas être créé "
                              "(libérez de la place sur ce disque)");
    case EIO:
        return QStringLiteral("erreur d'entrée-sortie sur le disque : le journal de la base ne peut pas être créé (vérifiez le "
                              "disque ou le partage réseau qui porte ce fichier)");
    case EMFILE:
    case ENFILE:
        return QStringLiteral("trop de fichiers sont ouverts : le journal de la base ne peut pas être créé (fermez d'autres "
                              "programmes, ou relevez la limite de fichiers ouverts du système)");
    default:
        return CauseStockageSQLite(SQLITE_CANTOPEN);
    }
}

} // namespace

void NoterEchecSQLite(sqlite3* Base, int Code)
{
    // A read the system failed with an input/output error reaches the caller as a damaged file
    // (SQLite turns SQLITE_IOERR_CORRUPTFS into SQLITE_CORRUPT): the base file's last errno tells
    // it from a file really damaged, and the disk is told, not a file to restore. The connection's
    // sqlite3_system_errno is not set for it.
    if ((Code & 0xff) == SQLITE_CORRUPT && Base) {
        int systeme = 0;
        if (sqlite3_file_control(Base, "main", SQLITE_FCNTL_LAST_ERRNO, &systeme) == SQLITE_OK
            && (systeme == EIO || systeme == ENXIO || systeme == ERANGE))
            Code = SQLITE_IOERR_CORRUPTFS;
    }
    DernierePanne = {Base, Code, (Code & 0xff) == SQLITE_CANTOPEN ? ErreurCreationACote(Base) : 0};
}

QString CauseDernierePanneSQLite(sqlite3* Base)
{
    const int code = DernierePanneSQLite(Base);
    return (code & 0xff) == SQLITE_CANTOPEN ? CauseJournalNonCree(DernierePanne.Systeme) : CauseStockageSQLite(code);
}

QString CauseStockageSQLite(int Code)
{
    switch (Code & 0xff) {
    case SQLITE_FULL:
        return QStringLiteral("le disque est plein (libérez de la place sur ce disque)");
    case SQLITE_IOERR:
        if (Code == SQLITE_IOERR_NOMEM)
            return QStringLiteral("la mémoire est insuffisante (fermez d'autres programmes)");
        // SQLite tells a read the system failed with an input/output error as a damaged file
        // system (SQLITE_IOERR_CORRUPTFS): the file itself may be sound, a rerun reads it.
        if (Code == SQLITE_IOERR_READ || Code == SQLITE_IOERR_SHORT_READ || Code == SQLITE_IOERR_CORRUPTFS)
            return QStringLiteral("erreur de lecture sur le disque (vérifiez le disque ou le partage réseau qui porte ce "
                                  "fichier)");
        return QStringLiteral("erreur d'écriture sur le disque (vérifiez le disque ou le partage réseau qui porte ce fichier)");
    case SQLITE_NOMEM:
        return QStringLiteral("la mémoire est insuffisante (fermez d'autres programmes)");
    case SQLITE_CANTOPEN:
        // Met on an open base only (the base's own opening is told apart): its journal or a work
        // file beside it could not be created; a folder without the right to write is
        // SQLITE_READONLY_DIRECTORY. The system's reason, when it is found, is told instead
        // (CauseDernierePanneSQLite).
        return QStringLiteral("le journal de la base ne peut pas être créé à côté d'elle (vérifiez la place libre et l'état "
                              "du disque qui porte ce fichier)");
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return QStringLiteral("le fichier est tenu par un autre programme au-delà de l'attente (attendez qu'il l'ait "
                              "libéré)");
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return QStringLiteral("le fichier est endommagé (restaurez-le depuis une sauvegarde)");
    default:
        return QString();
    }
}

int DernierePanneSQLite(sqlite3* Base)
{
    if (!Base || DernierePanne.Base != Base || CauseStockageSQLite(DernierePanne.Code).isEmpty())
        return SQLITE_OK;
    return DernierePanne.Code;
}

bool EcritureImpossibleSQLite(sqlite3* Base)
{
    const char* fichier = Base ? sqlite3_db_filename(Base, "main") : nullptr;
    return fichier && *fichier && EcritureImpossible(sqlite3_extended_errcode(Base));
}

namespace {

// A key written twice is the user's data, not the engine's fault: the table and the key's columns are
// said in French ("UNIQUE constraint failed: T.C1, T.C2" is SQLite's fixed form for both a unique
// index and a primary key). Any other message is kept as it is.
QString MessageCleEnDouble(int Code, const QString& Message)
{
    if (Code != SQLITE_CONSTRAINT_UNIQUE && Code != SQLITE_CONSTRAINT_PRIMARYKEY)
        return Message;
    const qsizetype debut = Message.indexOf(QLatin1String(": "));
    if (debut < 0)
        return Message;
    QString table;
    QStringList colonnes;
    for (const QString& nom : Message.mid(debut + 2).split(QStringLiteral(", "))) {
        const qsizetype point = nom.indexOf(u'.');
        if (point < 0)
            return Message;
        table = nom.left(point);
        colonnes << nom.mid(point + 1);
    }
    return QStringLiteral("La table \"%1\" a déjà une ligne de même clé (%2) : la ligne n'a pas été écrite. "
                          "Changez la valeur de la clé, ou reprenez la ligne qui existe.")
        .arg(table, colonnes.join(QStringLiteral(", ")));
}

} // namespace

QString RequeteMontrable(const QString& Requete)
{
    QString resultat;
    resultat.reserve(Requete.size());
    QChar guillemet;
    for (const QChar c : Requete) {
        if (guillemet.isNull() && (c == u'\'' || c == u'"'))
            guillemet = c;
        else if (c == guillemet)
            guillemet = QChar();
        const bool cache = c.category() == QChar::Other_Control || c.category() == QChar::Other_Format
                           || c.category() == QChar::Separator_Line || c.category() == QChar::Separator_Paragraph;
        const bool miseEnPage = guillemet.isNull() && (c == u'\n' || c == u'\r' || c == u'\t');
        if (!cache || miseEnPage)
            resultat += c;
        else
            resultat += (c.unicode() < 0x100 ? QStringLiteral("\\x") : QStringLiteral("\\u"))
                        + QString::number(c.unicode(), 16).toUpper().rightJustified(c.unicode() < 0x100 ? 2 : 4, u'0');
    }
    return resultat;
}

QString MessageErreurSQLite(sqlite3* Base, const QString& Message, const QString& Requete)
{
    if (Base)
        NoterEchecSQLite(Base, sqlite3_extended_errcode(Base));
    if (EcritureImpossibleSQLite(Base)) {
        const char* fichier = sqlite3_db_filename(Base, "main");
        const QFileInfo info(QString::fromUtf8(fichier));
        return QStringLiteral("Le fichier \"%1\" ne peut pas être écrit : il est en lecture seule, ou son dossier \"%2\" "
                              "l'est. Donnez le droit d'écriture sur ce dossier et sur ses fichiers (ou copiez-le sur un "
                              "disque où l'on peut écrire), puis recommencez.")
            .arg(QDir::toNativeSeparators(info.absoluteFilePath()), QDir::toNativeSeparators(info.absolutePath()));
    }
    if (Base && (sqlite3_extended_errcode(Base) & 0xff) == SQLITE_BUSY)
        return MessageFichierTenu(Base);
    const QString dit = Base ? MessageCleEnDouble(sqlite3_extended_errcode(Base), Message) : Message;
    return Requete.isEmpty() ? dit : QStringLiteral("%1\nRequête : %2").arg(dit, RequeteMontrable(Requete));
}

// Why the wait was given up when whoever watched it said so, else the file named and what to do;
// neither SQLite's words nor the statement, which tell the user nothing.
QString MessageFichierTenu(sqlite3* Base)
{
    const QString raison = PrendreRaisonAbandonAttente();
    if (!raison.isEmpty())
        return raison;
    const char* fichier = sqlite3_db_filename(Base, "main");
    return QStringLiteral("Le fichier \"%1\" est ouvert par un autre programme, qui ne l'a pas libéré pendant l'attente : "
                          "fermez-le dans cet autre programme, puis recommencez.")
        .arg(QDir::toNativeSeparators(QFileInfo(QString::fromUtf8(fichier ? fichier : "")).absoluteFilePath()));
}
