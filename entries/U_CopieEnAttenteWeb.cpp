#include "U_CopieEnAttenteWeb.h"

#include "D_BDDCommun.h"
#include "D_BDDCompta.h"
#include "EGestion.h"
#include "U_CopieDiffereeWeb.h"
#include "U_CopieEcritureWeb.h"
#include "U_CopieLettrageWeb.h"
#include "U_GenEcrGenerateur.h"
#include "U_GenEcrSuppression.h"
#include "U_ZUBBdd.h"
#include "U_ZUBDAL.h"
#include "U_ZUBDataBase.h"
#include "U_ZUBLog.h"
#include "U_ZUBQuery.h"
#include "U_ZUBValSQL.h"

#include <QDateTime>

#include <algorithm>
#include <exception>
#include <utility>

namespace {

const QString PrefixeMarque = QStringLiteral("Copie web écriture ");
const QString PrefixeRun = QStringLiteral("Copie web synchronisation ");
const QString PrefixeLettrage = QStringLiteral("Copie web lettrage ");
const QString PrefixeIllisible = QStringLiteral("Copie web illisible ");
const QString PrefixeIllisibleReglee = QStringLiteral("Copie web marque illisible réglée ");

QString Marque(int EcrCode)
{
    return PrefixeMarque + QString::number(EcrCode);
}

// The entry brought equal in the copy; raises its failure.
void Reprendre(int EcrCode)
{
    if (ZUBBdd::ExisteValeur(AliasBDDDossierCompta, QStringLiteral("ECRITURE"), QStringLiteral("ECR_CODE"), EcrCode)) {
        TGenererEcriture generateur;
        generateur.SetGarderEcartConvAuChargement(true);
        generateur.ChargerEcriture(EcrCode, false);
        // An entry the copy lacks was never counted by the copy's balance: its lines are. Its
        // lettering goes with it: a lettering sent while the copy lacked the entry reached only
        // the lines the copy held.
        generateur.RecopierDansNetvane(QString(), true, true);
        return;
    }
    if (const QString echec = RetirerEcritureDeLaCopie(EcrCode); !echec.isEmpty())
        throw EGestion(echec);
}

// Sorted codes as ranges: "1-40,45".
QString Plages(QList<int> Codes)
{
    std::sort(Codes.begin(), Codes.end());
    Codes.erase(std::unique(Codes.begin(), Codes.end()), Codes.end());
    QStringList plages;
    for (qsizetype i = 0; i < Codes.size();) {
        qsizetype fin = i;
        while (fin + 1 < Codes.size() && Codes[fin + 1] == Codes[fin] + 1) ++fin;
        plages << (fin == i ? QString::number(Codes[i]) : QString::number(Codes[i]) + u'-' + QString::number(Codes[fin]));
        i = fin + 1;
    }
    return plages.join(u',');
}

// The codes of a run's mark; raises on a list it cannot read.
QList<int> CodesDesPlages(const QString& Texte, const QString& Nom)
{
    QList<int> codes;
    for (const QString& plage : Texte.split(u',', Qt::SkipEmptyParts)) {
        const QStringList bornes = plage.split(u'-');
        bool debutLu = false, finLu = false;
        const int debut = bornes.value(0).toInt(&debutLu);
        const int fin = bornes.size() == 2 ? bornes[1].toInt(&finLu) : debut;
        if (!debutLu || (bornes.size() == 2 && !finLu) || bornes.size() > 2 || debut < 1 || fin < debut)
            throw EGestion(QStringLiteral("« %1 » : liste d'écritures illisible (%2)").arg(Nom, plage));
        for (int code = debut; code <= fin; ++code) codes << code;
    }
    return codes;
}

// The marks whose names start with Prefixe, with their IF_INFO, read whole before any is taken up.
QList<std::pair<QString, QString>> Marques(const QString& Prefixe)
{
    QList<std::pair<QString, QString>> marques;
    auto q = ZUBBdd::CreerRequete(AliasBDDDossierCompta, QStringLiteral("SELECT IF_FENETRE, IF_INFO FROM INFOS_FENETRE"), true);
    for (q->First(); !q->Eof(); q->Next())
        if (const QString nom = q->Fields(0).AsString(); nom.startsWith(Prefixe))
            marques.append({nom, q->Fields(1).AsString()});
    return marques;
}

// The unreadable mark Nom renamed out of the letterings' marks. A refused rename stops nothing:
// the mark is passed over this time and said again, and set aside, at the next reading. Returns
// what to add to the mark's message.
QString EcarterMarque(const QString& Nom)
{
    try {
        ZUBBdd::ExecuterSQL(AliasBDDDossierCompta,
                            QStringLiteral("UPDATE INFOS_FENETRE SET IF_FENETRE = %1 WHERE IF_FENETRE = %2")
                                .arg(ZUBValSQLJet::Texte(PrefixeIllisible + Nom.mid(PrefixeLettrage.size())),
                                     ZUBValSQLJet::Texte(Nom)));
        return QString();
    } catch (const std::exception& e) {
        return QStringLiteral(" (non renommée : %1)").arg(QString::fromUtf8(e.what()));
    }
}

// The letterings' marks in their order, read. One that cannot be read is set aside: renamed
// "Copie web illisible <moment>-<n>", which no integration reads again, it is said once, in the
// error report and in Echecs when given; it stops neither the other marks nor the lettering's
// synchronisation.
QList<std::pair<QString, TCopieDiffereeWeb>> MarquesLettrage(QStringList* Echecs)
{
    QList<std::pair<QString, QString>> marques = Marques(PrefixeLettrage);
    std::sort(marques.begin(), marques.end());
    QList<std::pair<QString, TCopieDiffereeWeb>> lues;
    for (const auto& [nom, info] : std::as_const(marques)) {
        try {
            lues.append({nom, TCopieDiffereeWeb::Lire(info)});
        } catch (const EGestion& e) {
            QString message = QStringLiteral("Copie web : marque « %1 » illisible, écartée : %2").arg(nom, e.Message());
            message += EcarterMarque(nom);
            ZUBLog::Signaler(message);
            if (Echecs)
                *Echecs << message;
        }
    }
    return lues;
}

void EcrireMarque(const QString& Nom, const QString& Info)
{
    ZUBBdd::ExecuterSQL(AliasBDDDossierCompta, QStringLiteral("INSERT INTO INFOS_FENETRE (IF_FENETRE, IF_INFO) VALUES (%1, %2)")
                                                   .arg(ZUBValSQLJet::Texte(Nom), ZUBValSQLJet::Texte(Info)));
}

QString EchecReprise(int EcrCode, const std::exception& Cause)
{
    const QString message = QStringLiteral("L'écriture %1 n'a pas pu être copiée dans la comptabilité en ligne : %2")
                                .arg(QString::number(EcrCode), QString::fromUtf8(Cause.what()));
    ZUBLog::Signaler(message);
    return message;
}

// Each entry of the run's mark Nom brought equal; the mark removed, or left with the entries
// that failed. A mark that cannot be read or rewritten is kept, its failure returned.
void ReprendreRun(const QString& Nom, const QString& Info, QStringList& Echecs)
{
    try {
        QList<int> restent;
        for (const int code : CodesDesPlages(Info, Nom)) {
            try {
                Reprendre(code);
            } catch (const std::exception& e) {
                Echecs << EchecReprise(code, e);
                restent << code;
            }
        }
        if (restent.isEmpty())
            RetirerMarqueEnAttente(Nom);
        else
            ZUBBdd::ExecuterSQL(AliasBDDDossierCompta, QStringLiteral("UPDATE INFOS_FENETRE SET IF_INFO = %1 WHERE IF_FENETRE = %2")
                                                           .arg(ZUBValSQLJet::Texte(Plages(restent)), ZUBValSQLJet::Texte(Nom)));
    } catch (const std::exception& e) {
        Echecs << QStringLiteral("Copie web : %1").arg(QString::fromUtf8(e.what()));
        ZUBLog::Signaler(Echecs.back());
    }
}

// The entries Codes brought equal, then the marks of those done removed in one statement (a mark
// left only makes the next integration find its entry equal: reported); a failure keeps the mark
// and joins Echecs.
void ReprendreMarquees(const QList<int>& Codes, QStringList& Echecs)
{
    QList<int> faites;
    for (const int code : Codes) {
        try {
            Reprendre(code);
            faites << code;
        } catch (const std::exception& e) {
            Echecs << EchecReprise(code, e);
        }
    }
    RetirerCopiesFaites(faites, QStringLiteral("des écritures reprises"));
}

} // namespace

QString MarquerSynchronisationEnAttente(quint32 Run, const QList<int>& Codes)
{
    if (Codes.isEmpty() || !DossierPublieSurWeb(false))
        return QString();
    const QString nom = PrefixeRun + QString::number(Run);
    EcrireMarque(nom, Plages(Codes));
    return nom;
}

void RetirerMarqueEnAttente(const QString& Nom)
{
    ZUBBdd::ExecuterSQL(AliasBDDDossierCompta,
                        QStringLiteral("DELETE FROM INFOS_FENETRE WHERE IF_FENETRE = %1").arg(ZUBValSQLJet::Texte(Nom)));
}

void MarquerCopieEnAttente(int EcrCode)
{
    if (EcrCode < 1 || !DossierPublieSurWeb(false)
        || ZUBBdd::ExisteValeur(AliasBDDDossierCompta, QStringLiteral("INFOS_FENETRE"), QStringLiteral("IF_FENETRE"), Marque(EcrCode)))
        return;
    EcrireMarque(Marque(EcrCode), QString());
}

void RetirerCopiesEnAttente(const QList<int>& Codes)
{
    if (Codes.isEmpty())
        return;
    QStringList marques;
    for (const int code : Codes)
        marques << ZUBValSQLJet::Texte(Marque(code));
    ZUBBdd::ExecuterSQL(AliasBDDDossierCompta, QStringLiteral("DELETE FROM INFOS_FENETRE WHERE IF_FENETRE IN (%1)")
                                                   .arg(marques.join(QStringLiteral(", "))));
}

void RetirerCopiesFaites(const QList<int>& Codes, const QString& Objet)
{
    try {
        RetirerCopiesEnAttente(Codes);
    } catch (const std::exception& e) {
        ZUBLog::Signaler(QStringLiteral("Copie web %1 : retrait des marques : %2").arg(Objet, QString::fromUtf8(e.what())));
    }
}

QList<int> CopiesEnAttente()
{
    QList<int> codes;
    // Read whole and sorted here: the table is small, and no pattern syntax is shared by the engines.
    auto q = ZUBBdd::CreerRequete(AliasBDDDossierCompta, QStringLiteral("SELECT IF_FENETRE FROM INFOS_FENETRE"), true);
    for (q->First(); !q->Eof(); q->Next()) {
        const QString nom = q->Fields(0).AsString();
        bool nombre = false;
        const int code = nom.startsWith(PrefixeMarque) ? nom.mid(PrefixeMarque.size()).toInt(&nombre) : 0;
        if (nombre && code > 0 && !codes.contains(code))
            codes << code;
    }
    std::sort(codes.begin(), codes.end());
    return codes;
}

bool DossierDansTransactionAppelant(bool Blocs)
{
    const TZUBDAL* moteur = DataModuleBDDCompta().DatabaseD_COMPTA().Moteur();
    return moteur && (moteur->TransactionEcritureActive() || (Blocs && moteur->BlocTransactionnelActif()));
}

QString MarquerLettrageEnAttente(const TLettrageCopieWeb& Lettrage)
{
    if (Lettrage.Vide())
        return QString();
    // Named by the moment and a counter of the process: their order is the order of the names.
    static int numero = 0;
    const QString nom = PrefixeLettrage + QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMddhhmmsszzz"))
                        + QStringLiteral("-%1").arg(++numero % 100000, 5, 10, QChar(u'0'));
    TCopieDiffereeWeb copie;
    copie.Lettrage = Lettrage;
    EcrireMarque(nom, copie.Texte());
    return nom;
}

QString EnvoyerLettragesEnAttente(const QString& Marque, const QString& Objet, QStringList* Ecartees)
{
    // Sent within another change of the copy, they are committed or rolled back with it: their
    // marks stay for the next integration, which sends them again.
    const bool dansUnChangement = CopieWebEnTransaction();
    for (const auto& [nom, copie] : MarquesLettrage(Ecartees)) {
        const QString objet = nom == Marque && !Objet.isEmpty() ? Objet : QStringLiteral("du lettrage");
        QString echec;
        bool tenue = false;
        try {
            // The portal changed some of its lines since the dossier's change: the mark waits whole
            // for an integration's lettering synchronisation, which says so and sets that work aside.
            tenue = !copie.Lettrage.Anciennes.isEmpty() && !LignesChangeesSurLePortail(copie.Lettrage).isEmpty();
            if (!tenue)
                echec = EnvoyerCopieWeb(objet, copie.Requetes + RequetesLettrageCopieWeb(copie.Lettrage));
        } catch (const std::exception& e) {
            echec = QString::fromUtf8(e.what());
            ZUBLog::Signaler(QStringLiteral("Copie web %1 : %2").arg(objet, echec));
        }
        if (!echec.isEmpty())
            return echec;
        if (!tenue && !dansUnChangement)
            RetirerMarquesFaites({nom}, objet);
    }
    return QString();
}

void RetirerMarquesFaites(const QStringList& Noms, const QString& Objet)
{
    for (const QString& nom : Noms) {
        try {
            RetirerMarqueEnAttente(nom);
        } catch (const std::exception& e) {
            // Sent again by the next integration, which finds the copy equal and then removes it.
            ZUBLog::Signaler(QStringLiteral("Copie web %1 : retrait de la marque « %2 » : %3").arg(Objet, nom, QString::fromUtf8(e.what())));
        }
    }
}

QStringList ReprendreCopiesMarquees(const QList<int>& Codes)
{
    QStringList echecs;
    if (!DossierPublieSurWeb(false))
        return echecs;
    const QList<int> marquees = CopiesEnAttente();
    QList<int> codes;
    for (const int code : Codes)
        if (marquees.contains(code))
            codes << code;
    ReprendreMarquees(codes, echecs);
    return echecs;
}

QStringList ReprendreCopiesEnAttente()
{
    QStringList echecs;
    if (!DossierPublieSurWeb(false))
        return echecs;
    if (const QString echec = EnvoyerLettragesEnAttente(QString(), QString(), &echecs); !echec.isEmpty())
        echecs << QStringLiteral("Copie web du lettrage : %1").arg(echec);
    ReprendreMarquees(CopiesEnAttente(), echecs);
    for (const auto& [nom, info] : Marques(PrefixeRun))
        ReprendreRun(nom, info, echecs);
    return echecs;
}

QSet<int> LignesEnAttenteDeCopie()
{
    QSet<int> lignes;
    for (const auto& [nom, copie] : MarquesLettrage(nullptr))
        lignes.unite(copie.Lettrage.Lignes);
    QList<int> ecritures = CopiesEnAttente();
    for (const auto& [nom, info] : Marques(PrefixeRun))
        ecritures << CodesDesPlages(info, nom);
    for (qsizetype debut = 0; debut < ecritures.size(); debut += 500) {
        QStringList codes;
        for (const int code : ecritures.mid(debut, 500))
            codes << QString::number(code);
        auto q = ZUBBdd::CreerRequete(AliasBDDDossierCompta,
                                      QStringLiteral("SELECT LE_CODE FROM LIGNE_ECRITURE WHERE ECR_CODE IN (%1)").arg(codes.join(u',')),
                                      true);
        for (q->First(); !q->Eof(); q->Next())
            lignes.insert(q->Fields(0).AsInteger());
    }
    return lignes;
}

QSet<int> LignesChangeesDesDeuxCotes()
{
    QSet<int> lignes;
    for (const auto& [nom, copie] : MarquesLettrage(nullptr))
        if (!copie.Lettrage.Anciennes.isEmpty())
            lignes.unite(LignesChangeesSurLePortail(copie.Lettrage));
    return lignes;
}

bool LettragesIllisiblesEnAttente()
{
    if (!Marques(PrefixeIllisible).isEmpty())
        return true;
    for (const auto& [nom, info] : Marques(PrefixeLettrage)) {
        try {
            TCopieDiffereeWeb::Lire(info);
        } catch (const EGestion&) {
            return true;
        }
    }
    return false;
}

void ReglerLettragesIllisibles()
{
    for (const auto& [nom, info] : Marques(PrefixeIllisible))
        ZUBBdd::ExecuterSQL(AliasBDDDossierCompta,
                            QStringLiteral("UPDATE INFOS_FENETRE SET IF_FENETRE = %1 WHERE IF_FENETRE = %2")
                                .arg(ZUBValSQLJet::Texte(PrefixeIllisibleReglee + nom.mid(PrefixeIllisible.size())),
                                     ZUBValSQLJet::Texte(nom)));
}
