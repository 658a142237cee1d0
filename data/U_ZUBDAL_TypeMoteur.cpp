/*
 * Works out which storage engine a database path calls for, and makes engines through factories
 * registered by type. ObtenirTypeMoteur looks at the folder first and at the file extension only
 * once that folder is found. Creer works only for a type given to Enregistrer beforehand. The
 * factories, the default type and the remembered IDE answer are shared by the whole process.
 */
#include "U_ZUBDAL_TypeMoteur.h"

#include "CheminWindows.h"
#include "SysUtils.h"
#include "U_ZUBDAL.h"
#include "U_ZUBSysteme.h"

#include <QFileInfo>
#include <QHash>

#include <atomic>

namespace {

// The folder part of a path: up to its last separator or ":", the separator dropped unless the
// folder is a drive root ("C:\") or the root "/".
QString DossierDe(const QString& Chemin)
{
    // With no separator at all, each search gives -1 and the folder is empty.
    const qsizetype pos = std::max({Chemin.lastIndexOf(u'\\'), Chemin.lastIndexOf(u'/'), Chemin.lastIndexOf(u':')});
    if (pos < 0)
        return QString();
    QString dossier = Chemin.left(pos + 1);
    // "C:\x.db" keeps "C:\", since "C:" alone would mean the drive's current folder;
    // "C:\data\x.db" gives "C:\data".
    const bool racine = dossier == u"/" || (dossier.size() == 3 && dossier[1] == u':');
    if (!racine && (dossier.endsWith(u'\\') || dossier.endsWith(u'/')))
        dossier.chop(1);
    return dossier;
}

bool DossierExiste(const QString& Dossier)
{
    if (Dossier.isEmpty())
        return false;
    const QString local = CheminWindows::VersLocal(Dossier);
    return !local.isEmpty() && QFileInfo(local).isDir();
}

bool EstCheminFichier(const QString& Chemin)
{
    return Chemin.contains(u'\\') || Chemin.contains(u'/');
}

// Never returns. An absolute path that has no local equivalent gets its own message, since the
// drive or share is then at fault, not the folder.
[[noreturn]] void DossierIntrouvable(const QString& CheminBase, const QString& Dossier)
{
    if (CheminWindows::EstAbsolu(CheminBase) && CheminWindows::VersLocalSansResolution(CheminBase).isEmpty())
        throw TZUBDALException(Format(
            QStringLiteral("Le chemin de base de données \"%s\" est sur un lecteur ou un partage sans correspondance sur ce poste !"),
            {CheminBase}));
    throw TZUBDALException(Format(QStringLiteral("Le dossier \"%s\" de la base de données \"%s\" n'existe pas !"),
                                  {Dossier, CheminBase}));
}

// The table is built on the first call, so a factory may be registered even while other static
// objects are being initialised.
QHash<int, TFabriqueMoteur>& Fabriques()
{
    static QHash<int, TFabriqueMoteur> fabriques;
    return fabriques;
}

std::atomic<TTypeMoteurZUB> TypeParDefaut{TTypeMoteurZUB::Jet};

// 0: not asked yet, 1: yes, 2: no.
std::atomic<quint8> IDEEnExecution{0};

} // namespace

QString NomTypeMoteur(TTypeMoteurZUB Type)
{
    switch (Type) {
    case TTypeMoteurZUB::Jet: return QStringLiteral("TZUBMoteurJet");
    case TTypeMoteurZUB::MySQL: return QStringLiteral("TZUBMoteurMySQL");
    case TTypeMoteurZUB::SQLite: return QStringLiteral("TZUBMoteurSQLite");
    case TTypeMoteurZUB::WebService: return QStringLiteral("TZUBMoteurWebService");
    case TTypeMoteurZUB::Aucun: break;
    }
    return QString();
}

TTypeMoteurZUB ObtenirTypeMoteur(const QString& CheminBase)
{
    const QString dossier = DossierDe(CheminBase);
    // A bare name such as "compta" has no folder, fails this test and ends as MySQL. A blank path
    // skips the block and ends as Jet.
    if (!Trim(CheminBase).isEmpty() && !DossierExiste(dossier)) {
        if (CheminBase.size() < 4)
            return TTypeMoteurZUB::MySQL;
        // Must come before the file path test, because a web address contains "/" and would be
        // reported as a missing folder.
        if (UpperCase(CheminBase.left(4)) == u"HTTP")
            return TTypeMoteurZUB::WebService;
        if (EstCheminFichier(CheminBase))
            DossierIntrouvable(CheminBase, dossier);
        return TTypeMoteurZUB::MySQL;
    }
    const QString nom = CheminBase.mid(std::max({CheminBase.lastIndexOf(u'\\'), CheminBase.lastIndexOf(u'/'),
                                                 CheminBase.lastIndexOf(u':')}) + 1);
    // Only the last extension counts, in any letter case: "x.old.db" is SQLite, while a name
    // without a point is Jet.
    const qsizetype point = nom.lastIndexOf(u'.');
    if (point >= 0 && UpperCase(nom.mid(point)) == u".DB")
        return TTypeMoteurZUB::SQLite;
    return TTypeMoteurZUB::Jet;
}

TTypeMoteurZUB TypeMoteurDe(const TZUBDAL& Moteur)
{
    const QString nom = Moteur.NomMoteur();
    if (nom == u"Jet")
        return TTypeMoteurZUB::Jet;
    if (nom == u"MySQL")
        return TTypeMoteurZUB::MySQL;
    if (nom == u"SQLite")
        return TTypeMoteurZUB::SQLite;
    if (nom == u"WS")
        return TTypeMoteurZUB::WebService;
    return TTypeMoteurZUB::Aucun;
}

// An empty factory withdraws the type, after which Creer refuses it.
void TZUBFabriqueMoteurs::Enregistrer(TTypeMoteurZUB Type, TFabriqueMoteur Fabrique)
{
    if (Fabrique)
        Fabriques().insert(static_cast<int>(Type), std::move(Fabrique));
    else
        Fabriques().remove(static_cast<int>(Type));
}

bool TZUBFabriqueMoteurs::EstEnregistre(TTypeMoteurZUB Type)
{
    return Fabriques().contains(static_cast<int>(Type));
}

// The caller owns the engine and never receives a null one: an unregistered type and a factory
// that returns nothing each raise their own exception.
std::unique_ptr<TZUBDAL> TZUBFabriqueMoteurs::Creer(TTypeMoteurZUB Type)
{
    const auto it = Fabriques().constFind(static_cast<int>(Type));
    if (it == Fabriques().constEnd() || !*it)
        throw TZUBDALException(Format(QStringLiteral("Le moteur \"%s\" n'est pas disponible !"), {NomTypeMoteur(Type)}));
    std::unique_ptr<TZUBDAL> moteur = (*it)();
    if (!moteur)
        throw TZUBDALException(Format(QStringLiteral("Le moteur \"%s\" n'a pas pu être créé !"), {NomTypeMoteur(Type)}));
    return moteur;
}

TTypeMoteurZUB TypeMoteurParDefaut()
{
    return TypeParDefaut.load();
}

void DefinirTypeMoteurParDefaut(TTypeMoteurZUB Type)
{
    TypeParDefaut.store(Type);
}

bool EstIDEEnExecutionMemorise()
{
    quint8 etat = IDEEnExecution.load();
    // The system is asked on the first call and the answer kept. Threads arriving together may
    // each ask, and each stores its own answer.
    if (etat == 0) {
        etat = ZUBSysteme::EstIDEEnExecution(false) ? 1 : 2;
        IDEEnExecution.store(etat);
    }
    return etat == 1;
}
