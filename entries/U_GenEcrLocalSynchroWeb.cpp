// The web copy's part of a bulk synchronisation: once the dossier's rows are committed, the
// statements the generator queued for the copy are sent there with the codes the run obtained in
// place of their placeholders, then the lines' analytic rows and due dates, then the balances.
// Texts are sent as written (no Jet rewriting); rows the run inserts into the copy's ECRITURE
// carry its identifier in ECR_THREADID until the step ends, whatever its outcome. The entries and
// the balance movements they bring go in one transaction of the copy: all of the run's or none.

#include "U_GenEcrLocalSynchro.h"

#include "D_BDDCompta.h"
#include "EGestion.h"
#include "U_CopieEnAttenteWeb.h"
#include "U_DossierWeb.h"
#include "U_UtilsGestion_Exercices.h"
#include "U_ValeursCopieWeb.h"
#include "U_ZUBBdd.h"
#include "U_ZUBDAL.h"
#include "U_ZUBDataBase.h"
#include "U_ZUBDataBase_Blocs.h"
#include "U_ZUBLog.h"
#include "U_ZUBMoteurMySQL.h"
#include "U_ZUBMoteurWebService.h"
#include "U_ZUBQuery.h"
#include "U_ZUBValSQL.h"

#include <QHash>
#include <QRegularExpression>

#include <exception>
#include <initializer_list>
#include <map>
#include <set>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace {

// A kind of placeholder: its pattern, and the text each of them begins with (looked for first,
// which spares the pattern to the statements and parts without one).
struct TMotifMarque {
    QRegularExpression Motif;
    QString Debut;
};

const TMotifMarque& MotifCodeEcriture()
{
    static const TMotifMarque motif{QRegularExpression(QStringLiteral(";°£;(.*?);°£;")), QStringLiteral(";°£;")};
    return motif;
}

const TMotifMarque& MotifCodeLigne()
{
    static const TMotifMarque motif{QRegularExpression(QStringLiteral(";µ%;(.*?);µ%;")), QStringLiteral(";µ%;")};
    return motif;
}

const TMotifMarque& MotifRun()
{
    static const TMotifMarque motif{QRegularExpression(QRegularExpression::escape(PlaceRun())), PlaceRun()};
    return motif;
}

// The placeholders of the kind in the statement, outside its literals: a value that reads like a
// placeholder (a label, a reference) is the user's text and is sent as typed.
QList<QRegularExpressionMatch> Marques(const QString& Texte, const TMotifMarque& Marque)
{
    QList<QRegularExpressionMatch> marques;
    if (!Texte.contains(Marque.Debut)) return marques;
    for (const auto& [debut, fin] : HorsLitterauxCopieWeb(Texte)) {
        const QStringView partie = QStringView(Texte).left(fin);
        if (!partie.mid(debut).contains(Marque.Debut)) continue;
        for (qsizetype position = debut;;) {
            QRegularExpressionMatch m = Marque.Motif.match(partie, position);
            if (!m.hasMatch()) break;
            position = m.capturedEnd();
            marques << std::move(m);
        }
    }
    return marques;
}

// The code of the first placeholder of the text; false when it has none. A placeholder that is
// not a number stops the run.
bool PremierCode(const QString& Texte, const TMotifMarque& Marque, int& Code)
{
    const QList<QRegularExpressionMatch> marques = Marques(Texte, Marque);
    if (marques.isEmpty()) return false;
    bool nombre = false;
    Code = marques.front().captured(1).toInt(&nombre);
    if (!nombre)
        throw EGestion(QStringLiteral("Copie web : code \"%1\" invalide dans une requête").arg(marques.front().captured(1)));
    return true;
}

QString Remplacer(const QString& Texte, const TMotifMarque& Marque, const QString& Valeur)
{
    const QList<QRegularExpressionMatch> marques = Marques(Texte, Marque);
    if (marques.isEmpty()) return Texte;
    QString r;
    r.reserve(Texte.size());
    qsizetype suite = 0;
    for (const QRegularExpressionMatch& m : marques) {
        r += QStringView(Texte).mid(suite, m.capturedStart() - suite);
        r += Valeur;
        suite = m.capturedEnd();
    }
    r += QStringView(Texte).mid(suite);
    return r;
}

QString Remplacer(const QString& Texte, const TMotifMarque& Marque, int Code)
{
    return Remplacer(Texte, Marque, QString::number(Code));
}

// The text as written, on the copy's server or its web service; nothing goes to another engine.
void Envoyer(TZUBDataBase& Copie, const QString& Texte)
{
    TZUBDAL* moteur = Copie.Moteur();
    if (dynamic_cast<TZUBMoteurMySQL*>(moteur) || dynamic_cast<TZUBMoteurWebService*>(moteur))
        moteur->EnvoyerRequeteSansAdaptation(Texte);
}

// The queued statements of a step, in their order: consecutive rows of one insert's head go as
// one multi-row insert, sent before any other statement (which may name their rows), when the
// head changes, and once the text reaches TailleLot.
class TEnvoiCopie {
public:
    explicit TEnvoiCopie(TZUBDataBase& Copie) : FCopie(Copie) {}
    // The statement or row of Modele, written as the parts given one after the other.
    void Ajouter(const TRequeteVistane& Modele, std::initializer_list<QStringView> Parties)
    {
        if (Modele.Insertion.isEmpty()) {
            Vider();
            QString texte;
            for (const QStringView partie : Parties) texte += partie;
            Envoyer(FCopie, texte);
            return;
        }
        if (!FLot.isEmpty() && Modele.Insertion != FInsertion) Vider();
        if (FLot.isEmpty()) {
            FInsertion = Modele.Insertion;
            FLot.reserve(TailleLot + 4096);
            FLot += FInsertion;
        } else {
            FLot += u',';
        }
        for (const QStringView partie : Parties) FLot += partie;
        if (FLot.size() >= TailleLot) Vider();
    }
    void Vider()
    {
        if (FLot.isEmpty()) return;
        Envoyer(FCopie, FLot);
        FLot.truncate(0);   // its room kept for the next batch
    }

private:
    // Characters: well below the server's smallest packet limit once in UTF-8.
    static constexpr qsizetype TailleLot = 512 * 1024;
    TZUBDataBase& FCopie;
    QString FInsertion;
    QString FLot;
};

// The queued rows of new lines as multi-row inserts, in their order, once the text reaches
// TailleLot: without the columns most lines leave at their default when no row of the statement
// sets one of them and the copy's table gives them that default (Courtes), else with them.
class TLotLignesCopie {
public:
    TLotLignesCopie(TZUBDataBase& Copie, bool Courtes) : FCopie(Copie), FCourtes(Courtes) {}
    void Ajouter(const TRequeteVistane& Rang, int Ligne, int Ecriture)
    {
        FRangs.push_back({&Rang, Ligne, Ecriture});
        FTaille += Rang.Requete.size() + (Rang.Rares.isEmpty() ? RaresLigneWebParDefaut() : Rang.Rares).size() + 24;
        FSansRares = FSansRares && Rang.Rares.isEmpty();
        if (FTaille >= TailleLot) Vider();
    }
    void Vider()
    {
        if (FRangs.empty()) return;
        static const QString courte = QStringLiteral("INSERT INTO LIGNE_ECRITURE (") + ColonnesLigneWebCourte().join(QStringLiteral(", ")) +
                                      QStringLiteral(", LE_CODE_MDB, ECR_CODE) VALUES ");
        const bool courtes = FCourtes && FSansRares;
        QString texte;
        texte.reserve(FTaille + courte.size() + 1024);
        texte += courtes ? courte : FRangs.front().Rang->Insertion;
        for (std::size_t i = 0; i < FRangs.size(); ++i) {
            const TRangLigne& r = FRangs[i];
            if (i > 0) texte += u',';
            texte += r.Rang->Requete;
            if (!courtes) texte += r.Rang->Rares.isEmpty() ? RaresLigneWebParDefaut() : r.Rang->Rares;
            texte += QString::number(r.Ligne);
            texte += QLatin1StringView(", ");
            texte += QString::number(r.Ecriture);
            texte += u')';
        }
        FRangs.clear();
        FTaille = 0;
        FSansRares = true;
        Envoyer(FCopie, texte);
    }

private:
    static constexpr qsizetype TailleLot = 512 * 1024;
    struct TRangLigne {
        const TRequeteVistane* Rang;
        int Ligne, Ecriture;
    };
    TZUBDataBase& FCopie;
    const bool FCourtes;
    std::vector<TRangLigne> FRangs;
    qsizetype FTaille = 0;
    bool FSansRares = true;
};

// Whether the copy's LIGNE_ECRITURE, on a server, gives each column of ColonnesRaresLigneWeb the
// value its default literal in a line's row stands for: '' for "", zero for 0.
bool RaresParDefautDansLaCopie(TZUBDataBase& Copie)
{
    if (!dynamic_cast<TZUBMoteurMySQL*>(Copie.Moteur())) return false;
    const QStringList litteraux = RaresLigneWebParDefaut().split(QStringLiteral(", "), Qt::SkipEmptyParts);
    const QStringList& colonnes = ColonnesRaresLigneWeb();
    if (litteraux.size() != colonnes.size()) return false;
    auto lus = ZUBBdd::CreerRequete(Copie, QStringLiteral("SELECT COLUMN_NAME, COLUMN_DEFAULT FROM information_schema.COLUMNS WHERE "
                                                          "TABLE_SCHEMA = DATABASE() AND TABLE_NAME = 'LIGNE_ECRITURE'"),
                                    true);
    QHash<QString, QString> defauts;
    for (lus->First(); !lus->Eof(); lus->Next())
        if (!lus->Fields(1).IsNull()) defauts.insert(lus->Fields(0).AsString().toUpper(), lus->Fields(1).AsString());
    for (qsizetype i = 0; i < colonnes.size(); ++i) {
        const auto defaut = defauts.constFind(colonnes[i]);
        if (defaut == defauts.cend()) return false;
        if (litteraux[i] == QStringLiteral("\"\"")) {
            if (*defaut != QStringLiteral("''") && !defaut->isEmpty()) return false;
        } else {
            bool nombre = false;
            if (litteraux[i] != QStringLiteral("0") || defaut->toDouble(&nombre) != 0.0 || !nombre) return false;
        }
    }
    return true;
}

} // namespace

// The copy's connection, transaction and writer thread of a run; what failed there, kept for the
// main thread, which reports it once the dossier's rows are committed.
struct TSynchroniserEcritureLocale::TCopieWebEnCours {
    std::unique_ptr<TZUBDataBase> Copie;
    std::unique_ptr<TZUBTransactionEcriture> Transaction;
    std::thread Ecrivain;
    // A failure to reach the copy, raised as it came; a failure of the writing, its cause.
    std::exception_ptr EchecOuverture, EchecEcriture;
};

void TSynchroniserEcritureLocale::TFinCopieWeb::operator()(TCopieWebEnCours* Copie) const
{
    if (Copie->Ecrivain.joinable()) Copie->Ecrivain.join();
    try {
        Copie->Transaction.reset();
        Copie->Copie.reset();
    } catch (const std::exception& e) {
        ZUBLog::Signaler(QStringLiteral("Copie web : %1").arg(QString::fromUtf8(e.what())));
    }
    delete Copie;
}

bool TSynchroniserEcritureLocale::CopieWebAEcrire() const
{
    return F.SynchroniserVistane
           && !(F.Ecritures.empty() && F.Lignes.empty() && F.HistoEcritures.empty() && F.HistoLignes.empty());
}

QString TSynchroniserEcritureLocale::MarquerCopieWebDuRun()
{
    if (!CopieWebAEcrire()) return QString();
    // The entries whose rows the copy's step writes, in the dossier's codes: those the run writes
    // and those its copy statements name (the history's own rows are not entries of the copy).
    QList<int> codes;
    codes.reserve(qsizetype(F.Ecritures.size()));
    const auto ajouter = [&](int Code) {
        const int dossier = Code < 0 ? FCodesEcr.value(Code, 0) : Code;
        if (dossier > 0) codes << dossier;
    };
    for (const auto& [code, ecriture] : F.Ecritures) ajouter(code);
    for (const QList<TRequeteVistane>* requetes : {&F.EcrituresVistane, &F.LignesVistane})
        for (const TRequeteVistane& r : *requetes)
            if (!r.Requete.startsWith(u"UPDATE HISTO_")) ajouter(r.ECR_CODE);
    return MarquerSynchronisationEnAttente(FRun, codes);
}

// Started once the dossier's entries are written (a run at once on the main thread, whose line
// codes are told as they are obtained) or before the dossier's closing block, when that block
// writes nothing to the copy (no
// lettering, whose copy statements go through the data module's connection) and the copy holds
// a transaction (on the data web service each part commits on its own: it must not be written
// before the dossier's rows are); otherwise nothing is started and the copy is written after.
TSynchroniserEcritureLocale::TCopieWebDuRun TSynchroniserEcritureLocale::DemarrerCopieWeb()
{
    if (!CopieWebAEcrire() || !F.Lettrage.isEmpty() || !F.Delettrages.isEmpty()) return {};
    TZUBDataBase& module = DataModuleBDDCompta().MySQLDataBaseDB_D_COMPTA();
    if (!dynamic_cast<TZUBMoteurMySQL*>(module.Moteur())) return {};
    TCopieWebDuRun copie(new TCopieWebEnCours);
    try {
        copie->Copie = OuvrirCopieWebPrivee(module, NomBaseSynchro(QStringLiteral("DB_D_THREADSYNCHRO_VISTANE")));
    } catch (const std::exception&) {
        copie->EchecOuverture = std::current_exception();
        return copie;
    }
    // A writer that cannot be started is the copy's failure, reported as one once the dossier's
    // rows stand: it neither fails the dossier's run nor cuts its closing stage short.
    try {
        copie->Ecrivain = std::thread([this, &c = *copie] { EcrireCopieWeb(c); });
    } catch (const std::system_error&) {
        copie->EchecOuverture = std::current_exception();
    }
    return copie;
}

// The run's marks left in the copy by an earlier failure go first, then the run's entries,
// their lines, analytic rows and due dates, in one transaction (each part's block sends its
// statements into it), so that after a failure the copy lacks the entries the catch-up then
// copies, instead of holding headers it would refuse.
void TSynchroniserEcritureLocale::EcrireCopieWeb(TCopieWebEnCours& Copie)
{
    try {
        EffacerMarquesThreadVistane(*Copie.Copie);
    } catch (const std::exception&) {
        Copie.EchecOuverture = std::current_exception();
        return;
    }
    try {
        Copie.Transaction = std::make_unique<TZUBTransactionEcriture>(*Copie.Copie);
        SynchroniserComptesVistane(*Copie.Copie);
        SynchroniserEcrituresVistane(*Copie.Copie);
        SynchroniserLignesEcritureVistane(*Copie.Copie);
        // The analytic rows and due dates name codes the last writing steps obtain.
        AttendreFinTraitement();
        SynchroniserAnalytiqueVistane(*Copie.Copie);
        SynchroniserEcheancesVistane(*Copie.Copie);
    } catch (const std::exception&) {
        Copie.EchecEcriture = std::current_exception();
    }
}

// Main thread, the dossier's rows committed: the balances the copy's rows bring, the marks'
// reset and the commit, or, after a failure, the rollback and the marks' reset.
void TSynchroniserEcritureLocale::TerminerCopieWeb(TCopieWebEnCours& Copie)
{
    if (Copie.Ecrivain.joinable()) Copie.Ecrivain.join();
    if (Copie.EchecOuverture) std::rethrow_exception(Copie.EchecOuverture);
    try {
        if (Copie.EchecEcriture) std::rethrow_exception(Copie.EchecEcriture);
        SynchroniserBalancesVistane(*Copie.Copie);
        EffacerMarquesThreadVistane(*Copie.Copie);
        Copie.Transaction->Valider();
        F.ComptesVistane.clear();
    } catch (const std::exception& e) {
        const QString cause = QString::fromUtf8(e.what());
        Copie.Transaction.reset();
        try {
            EffacerMarquesThreadVistane(*Copie.Copie);
        } catch (const std::exception& f) {
            throw EGestion(cause + QStringLiteral("\r\n") + QString::fromUtf8(f.what()));
        }
        throw EGestion(cause);
    }
}

// The copy written after the dossier's rows are committed, on the main thread.
void TSynchroniserEcritureLocale::SynchroniserCopieWeb()
{
    if (!CopieWebAEcrire()) return;
    const TCopieWebDuRun copie(new TCopieWebEnCours);
    copie->Copie = OuvrirCopieWebPrivee(DataModuleBDDCompta().MySQLDataBaseDB_D_COMPTA(),
                                        NomBaseSynchro(QStringLiteral("DB_D_THREADSYNCHRO_VISTANE")));
    EcrireCopieWeb(*copie);
    TerminerCopieWeb(*copie);
}

void TSynchroniserEcritureLocale::EffacerMarquesThreadVistane(TZUBDataBase& Copie)
{
    Envoyer(Copie, QStringLiteral("UPDATE ECRITURE SET ECR_CODE_TEMP = 0, ECR_THREADID = 0 WHERE ECR_THREADID = %1")
                       .arg(qint32(FRun)));
}

void TSynchroniserEcritureLocale::SynchroniserComptesVistane(TZUBDataBase& Copie)
{
    DemarrerAvancement(int(F.ComptesVistane.size()), QStringLiteral("Génération des comptes Vistane..."));
    TZUBBlocTransactionnel bloc(Copie);
    for (const QString& requete : std::as_const(F.ComptesVistane)) {
        Envoyer(Copie, requete);
        IncrementerAvancement();
    }
    bloc.Valider();
}

void TSynchroniserEcritureLocale::SynchroniserEcrituresVistane(TZUBDataBase& Copie)
{
    DemarrerAvancement(int(F.EcrituresVistane.size()), QStringLiteral("Génération des écritures Vistane..."));
    const QString run = QString::number(qint32(FRun));
    {
        TZUBBlocTransactionnel bloc(Copie);
        TEnvoiCopie envoi(Copie);
        for (const TRequeteVistane& r : std::as_const(F.EcrituresVistane)) {
            if (r.Fin == tfrEcriture) {
                // The row ends with the entry's code in the dossier and the run's identifier.
                if (const int code = FCodesEcr.value(r.ECR_CODE, 0); code != 0)
                    envoi.Ajouter(r, {r.Requete, QString::number(code), u", ", run, u")"});
            } else if (int code = 0; PremierCode(r.Requete, MotifCodeEcriture(), code) && FCodesEcr.value(code, 0) != 0) {
                envoi.Ajouter(r, {Remplacer(Remplacer(r.Requete, MotifCodeEcriture(), FCodesEcr.value(code)), MotifRun(), run)});
            }
            IncrementerAvancement();
        }
        envoi.Vider();
        bloc.Valider();
    }
    auto relus = ZUBBdd::CreerRequete(Copie, QStringLiteral("SELECT ECR_CODE, ECR_CODE_TEMP FROM ECRITURE WHERE ECR_THREADID = %1")
                                                 .arg(run),
                                      true);
    for (relus->First(); !relus->Eof(); relus->Next()) {
        const int temporaire = relus->Fields(1).AsInteger();
        if (!FCodesEcrVistane.contains(temporaire)) FCodesEcrVistane.insert(temporaire, relus->Fields(0).AsInteger());
    }
}

// The code in the copy of the entry Ecriture (the generator's code) of the line whose code in the
// dossier is Ligne; false, reported, when the copy does not hold it.
bool TSynchroniserEcritureLocale::EcritureDansLaCopie(int Ecriture, int Ligne, int& Code) const
{
    const auto it = FCodesEcrVistane.constFind(Ecriture);
    if (it == FCodesEcrVistane.cend()) {
        ZUBLog::Signaler(QStringLiteral("Copie web : la ligne %1 n'est pas copiée, son écriture est absente de la copie").arg(Ligne));
        return false;
    }
    Code = it.value();
    return true;
}

// A line's statement goes once its line has its code in the dossier; its entry's placeholder
// takes the entry's code in the copy. A statement whose entry the copy does not hold is not sent:
// it would name an undefined entry there.
void TSynchroniserEcritureLocale::SynchroniserLignesEcritureVistane(TZUBDataBase& Copie)
{
    DemarrerAvancement(int(F.LignesVistane.size()), QStringLiteral("Génération des lignes d'écritures Vistane..."));
    TZUBBlocTransactionnel bloc(Copie);
    TEnvoiCopie envoi(Copie);
    TLotLignesCopie lot(Copie, RaresParDefautDansLaCopie(Copie));
    for (const TRequeteVistane& r : std::as_const(F.LignesVistane)) {
        IncrementerAvancement();
        if (r.Fin == tfrLigne) {
            // The row ends with the line's code in the dossier and its entry's in the copy.
            const int ligne = CodeLigneDossier(r.LE_CODE);
            int ecriture = r.EcrCodeCopie;
            if (ligne == 0 || (ecriture == 0 && !EcritureDansLaCopie(r.ECR_CODE, ligne, ecriture))) continue;
            envoi.Vider();
            lot.Ajouter(r, ligne, ecriture);
            continue;
        }
        lot.Vider();
        int ligne = 0;
        if (!PremierCode(r.Requete, MotifCodeLigne(), ligne)) continue;
        const int codeLigne = CodeLigneDossier(ligne);
        if (codeLigne == 0) continue;
        QString texte = r.Requete;
        int ecriture = 0;
        if (PremierCode(texte, MotifCodeEcriture(), ecriture)) {
            int code = 0;
            if (!EcritureDansLaCopie(ecriture, codeLigne, code)) continue;
            texte = Remplacer(texte, MotifCodeEcriture(), code);
        }
        envoi.Ajouter(r, {Remplacer(texte, MotifCodeLigne(), codeLigne)});
    }
    lot.Vider();
    envoi.Vider();
    bloc.Valider();
}

// Each analytic row names the copy's line found by the line's code in the dossier; a line that
// was in the copy already loses its rows there first, as in the dossier. Rows go as multi-row
// inserts; a row whose line the copy lacks is not written.
void TSynchroniserEcritureLocale::SynchroniserAnalytiqueVistane(TZUBDataBase& Copie)
{
    if (F.Analytique.isEmpty()) return;
    DemarrerAvancement(int(F.Analytique.size()), QStringLiteral("Génération de l'analytique Vistane..."));
    TZUBBlocTransactionnel bloc(Copie);
    std::set<int> lignes, videes;
    for (const TAnalytique& a : std::as_const(F.Analytique))
        if (const int ligne = FCodesLe.value(a.LE_CODE, 0); ligne != 0) {
            lignes.insert(ligne);
            if (a.LE_CODE > 0) videes.insert(ligne);
        }
    for (const QString& liste : ListesDeCodes(videes))
        Envoyer(Copie, QStringLiteral("DELETE ANALYTIQUE FROM ANALYTIQUE INNER JOIN LIGNE_ECRITURE ON ANALYTIQUE.LE_CODE = "
                                      "LIGNE_ECRITURE.LE_CODE WHERE LIGNE_ECRITURE.LE_CODE_MDB IN (%1)")
                           .arg(liste));
    const QMap<int, int> lignesCopie = LignesDansLaCopie(Copie, lignes);
    TRequeteVistane insertion;
    insertion.Insertion = QStringLiteral("INSERT INTO ANALYTIQUE (ANA_N1, ANA_N2, ANA_N3, ANA_DEB_ORG, ANA_DEB_PIV, ANA_CRE_ORG, "
                                         "ANA_CRE_PIV, ANA_QTE, ANA_QTE2, LE_CODE) VALUES ");
    TEnvoiCopie envoi(Copie);
    for (const TAnalytique& a : std::as_const(F.Analytique)) {
        IncrementerAvancement();
        const auto copie = lignesCopie.constFind(FCodesLe.value(a.LE_CODE, 0));
        if (copie == lignesCopie.cend()) continue;
        envoi.Ajouter(insertion, {QStringLiteral("(%1, %2, %3, %4, %5, %6, %7, %8, %9, %10)")
                                      .arg(TexteCopieWeb(a.ANA_N1), TexteCopieWeb(a.ANA_N2), TexteCopieWeb(a.ANA_N3),
                                           ZUBValSQL::Monnaie(a.ANA_DEB), ZUBValSQL::Monnaie(a.ANA_DEB_PIV),
                                           ZUBValSQL::Monnaie(a.ANA_CRE), ZUBValSQL::Monnaie(a.ANA_CRE_PIV),
                                           ZUBValSQL::Monnaie(a.ANA_QTE), ZUBValSQL::Monnaie(a.ANA_QTE2),
                                           QString::number(copie.value()))});
    }
    envoi.Vider();
    bloc.Valider();
}

// The codes given, as comma-separated lists of at most a thousand, for "IN (...)".
QStringList TSynchroniserEcritureLocale::ListesDeCodes(const std::set<int>& Codes)
{
    constexpr qsizetype ParListe = 1000;
    QStringList listes;
    QStringList liste;
    for (const int code : Codes) {
        liste << QString::number(code);
        if (liste.size() == ParListe) listes << std::exchange(liste, {}).join(u',');
    }
    if (!liste.isEmpty()) listes << liste.join(u',');
    return listes;
}

// The copy's codes of the lines whose codes in the dossier are given, read in a few queries
// rather than one for each row naming them; a line the copy lacks has none.
QMap<int, int> TSynchroniserEcritureLocale::LignesDansLaCopie(TZUBDataBase& Copie, const std::set<int>& Lignes)
{
    QMap<int, int> codes;
    for (const QString& liste : ListesDeCodes(Lignes)) {
        auto lues = ZUBBdd::CreerRequete(Copie, QStringLiteral("SELECT LE_CODE_MDB, LE_CODE FROM LIGNE_ECRITURE WHERE LE_CODE_MDB IN (%1)")
                                                    .arg(liste),
                                         true);
        for (lues->First(); !lues->Eof(); lues->Next())
            if (const int ligne = lues->Fields(0).AsInteger(); !codes.contains(ligne)) codes.insert(ligne, lues->Fields(1).AsInteger());
    }
    return codes;
}

// The due dates go as multi-row inserts under their lines' codes in the copy. A due date whose
// line the copy lacks is left out and reported, never written with an undefined line code.
void TSynchroniserEcritureLocale::SynchroniserEcheancesVistane(TZUBDataBase& Copie)
{
    DemarrerAvancement(int(F.Echeances.size()), QStringLiteral("Génération des lignes d'écritures Vistane..."));
    TZUBBlocTransactionnel bloc(Copie);
    std::set<int> lignes;
    for (const TEcheance& e : std::as_const(F.Echeances))
        if (const int ligne = FCodesLe.value(e.LE_CODE, 0); ligne != 0 && FCodesEch.value(e.ECH_CODE, 0) != 0) lignes.insert(ligne);
    const QMap<int, int> lignesCopie = LignesDansLaCopie(Copie, lignes);
    TRequeteVistane insertion;
    insertion.Insertion = QStringLiteral("INSERT INTO ECHEANCE (LE_CODE, ECH_DATE, ECH_MONTANT, ECH_VAL_ECR, ECH_BQE_DOSSIER, "
                                         "ECH_BQE_TIERS, ECH_REGL, ECH_CODE_MDB) VALUES ");
    TEnvoiCopie envoi(Copie);
    for (const TEcheance& e : std::as_const(F.Echeances)) {
        IncrementerAvancement();
        const int ligne = FCodesLe.value(e.LE_CODE, 0);
        const int echeance = FCodesEch.value(e.ECH_CODE, 0);
        if (ligne == 0 || echeance == 0) continue;
        const auto copie = lignesCopie.constFind(ligne);
        if (copie == lignesCopie.cend()) {
            ZUBLog::Signaler(QStringLiteral("Copie web : l'échéance %1 n'est pas copiée, sa ligne %2 est absente de la copie")
                                 .arg(QString::number(echeance), QString::number(ligne)));
            continue;
        }
        const QString regl = e.ECH_REGL.isNull() ? QString() : QString(e.ECH_REGL);
        envoi.Ajouter(insertion, {QStringLiteral("(%1, %2, %3, %4, %5, %6, %7, %8)")
                                      .arg(QString::number(copie.value()), DateCopieWeb(e.ECH_DATE), ZUBValSQL::Monnaie(e.ECH_MONTANT),
                                           QString::number(e.ECH_VAL_ECR), QString::number(e.ECH_BQE_DOSSIER),
                                           QString::number(e.ECH_BQE_TIERS), TexteCopieWeb(regl), QString::number(echeance))});
    }
    envoi.Vider();
    bloc.Valider();
}

// The movements the dossier's balance took, for the entries the copy holds: the copy's balance
// keeps the totals of N and of N+1 only, so one movement per account and side of the exercise's
// end, at the date of its first movement. Then those of the entries brought to the copy, which
// the dossier's balance held already. All in the step's transaction, with the rows they count.
void TSynchroniserEcritureLocale::SynchroniserBalancesVistane(TZUBDataBase& Copie)
{
    struct TTotal {
        TDateTime Date;
        Currency Debit, Credit;
    };
    const TDateTime fin = DateFinExercice();
    std::map<std::pair<QString, bool>, TTotal> totaux;
    for (const TInfoBalance& b : std::as_const(F.Balances))
        if (b.TypeActionBalance == ttmbBalance && !b.IGNORER_SYNCHRO_MYSQL) {
            TTotal& t = totaux.try_emplace({b.CPT_CODE, b.DATE_ECRITURE > fin}, TTotal{b.DATE_ECRITURE, {}, {}}).first->second;
            t.Debit += b.ECR_DEBIT;
            t.Credit += b.ECR_CREDIT;
        }
    TDataModuleBDDCompta& dm = DataModuleBDDCompta();
    for (const auto& [cle, total] : totaux) dm.MAJBalanceCopie(Copie, cle.first, total.Debit, total.Credit, total.Date);
    for (const TBalanceVistane& b : std::as_const(F.BalancesVistane))
        if (FCodesEcrVistane.contains(b.ECR_CODE))
            dm.MAJBalanceMySQL(Copie, b.CPT_CODE, b.CYC_CODE, b.CPT_CATEG, b.Debit, b.Credit, b.Date);
}
