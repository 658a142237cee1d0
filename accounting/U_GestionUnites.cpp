/*
 * Reads units into TUnite values and writes them back with direct SQL on the dossier, codes being
 * trimmed on both sides so that padding never separates two equal codes. Reads share one query
 * that takes an optional filter, and work on the web copy shares one routine that does nothing for
 * an unpublished dossier and turns failures into warnings. Saving or deleting a unit leaves the
 * copy alone until CopierUnitesWeb is called, whereas a transfer updates the copy itself once the
 * dossier has committed.
 */
#include "U_GestionUnites.h"

#include "D_BDDCommun.h"
#include "D_BDDCompta.h"
#include "Exceptions.h"
#include "U_ZUBBdd.h"
#include "U_ZUBDataBase.h"
#include "U_ZUBLog.h"
#include "U_ZUBQuery.h"
#include "U_ValeursCopieWeb.h"
#include "U_ZUBValSQL.h"
#include "ZubMessageDlg.h"

namespace {

// Fills a unit from the row at which r stands, without moving it. Called with a QString, the same
// name reaches the public function instead, since a plain function wins over a template that
// matches equally well.
template <class TJeu>
TUnite LireUnite(TJeu& r)
{
    TUnite u;
    u.UN_CODE = r.FieldByName(QStringLiteral("UN_CODE")).AsString().trimmed();
    u.UN_LIB = r.FieldByName(QStringLiteral("UN_LIB")).AsString();
    u.UN_DEC = r.FieldByName(QStringLiteral("UN_DEC")).AsInteger();
    // The limits are read as floating point and turned into Currency at once, so that the rest of
    // the code handles them as fixed decimals.
    u.UN_MINQTE = Currency(r.FieldByName(QStringLiteral("UN_MINQTE")).AsFloat());
    u.UN_MAXQTE = Currency(r.FieldByName(QStringLiteral("UN_MAXQTE")).AsFloat());
    u.UN_MINPRIXUNI = Currency(r.FieldByName(QStringLiteral("UN_MINPRIXUNI")).AsFloat());
    u.UN_MAXPRIXUNI = Currency(r.FieldByName(QStringLiteral("UN_MAXPRIXUNI")).AsFloat());
    return u;
}

// Filtre is pasted as it is between the table name and ORDER BY: it must be a complete WHERE
// clause, its values already written as SQL literals.
std::vector<TUnite> Lire(const QString& Filtre)
{
    auto r = ZUBBdd::CreerRequete(AliasBDDDossierCompta,
                                  QStringLiteral("SELECT UN_CODE, UN_LIB, UN_DEC, UN_MINQTE, UN_MAXQTE, UN_MINPRIXUNI, "
                                                 "UN_MAXPRIXUNI FROM UNITE %1 ORDER BY UN_CODE")
                                      .arg(Filtre),
                                  true);
    std::vector<TUnite> unites;
    for (r->First(); !r->Eof(); r->Next()) unites.push_back(LireUnite(*r));
    return unites;
}

// Runs the statements on the copy in one block; a failure is told and logged, never raised.
void ExecuterSurCopie(const QStringList& Instructions, const QString& Quoi)
{
    // Tested before the copy's database is asked for, so an unpublished dossier never reaches for
    // the web connection.
    if (!DossierPublieSurWeb(true)) return;
    try {
        TZUBDataBase& copie = DataModuleBDDCompta().MySQLDataBaseDB_D_COMPTA();
        copie.DebutBlocTransactionnel();
        try {
            for (const QString& sql : Instructions) ZUBBdd::ExecuterSQL(copie, sql);
        } catch (...) {
            // Cancels what the earlier statements did, then passes the error to the outer handler:
            // the copy holds the whole list of instructions or none of it.
            copie.AnnulerBlocTransactionnel();
            throw;
        }
        copie.FinBlocTransactionnel();
    } catch (const Exception& e) {
        // The copy is a mirror rewritten at the next change: the dossier keeps what it wrote.
        ZUBLog::Signaler(QStringLiteral("Copie web des unités (%1) : %2").arg(Quoi, e.Message()));
        ZubMessageDlg::Afficher(QStringLiteral("Erreur lors de la mise à jour des unités web !\r\n\r\n%1").arg(e.Message()),
                                mtWarning, {mbOK});
    }
}

} // namespace

std::vector<TUnite> LireUnites()
{
    return Lire(QString());
}

std::optional<TUnite> LireUnite(const QString& Code)
{
    // ZUBValSQLJet::Texte makes the literal from the trimmed code; a code without a row gives an
    // empty list, hence nullopt.
    const auto unites = Lire(QStringLiteral("WHERE UN_CODE = %1").arg(ZUBValSQLJet::Texte(Code.trimmed())));
    if (unites.empty()) return std::nullopt;
    return unites.front();
}

void EnregistrerUnite(const TUnite& Unite)
{
    const QString code = ZUBValSQLJet::Texte(Unite.UN_CODE.trimmed());
    const QString libelle = ZUBValSQLJet::Texte(Unite.UN_LIB.left(50));
    // The search trims the code just as the literal above does, so the test and the statement
    // speak of the same row. Every column but the code is replaced, which means the caller must
    // pass a complete unit and not just the changed fields. One call of arg fills all the markers
    // in a single pass, so a label such as "Lot %3" is not altered by the values that follow it.
    if (LireUnite(Unite.UN_CODE))
        ZUBBdd::ExecuterSQL(AliasBDDDossierCompta, QStringLiteral("UPDATE UNITE SET UN_LIB = %1, UN_DEC = %2, UN_MINQTE = %3, "
                                                       "UN_MAXQTE = %4, UN_MINPRIXUNI = %5, UN_MAXPRIXUNI = %6 WHERE UN_CODE = %7")
                                            .arg(libelle, QString::number(Unite.UN_DEC), ZUBValSQL::Monnaie(Unite.UN_MINQTE),
                                                 ZUBValSQL::Monnaie(Unite.UN_MAXQTE),
                                                 ZUBValSQL::Monnaie(Unite.UN_MINPRIXUNI),
                                                 ZUBValSQL::Monnaie(Unite.UN_MAXPRIXUNI), code));
    else
        ZUBBdd::ExecuterSQL(AliasBDDDossierCompta, QStringLiteral("INSERT INTO UNITE (UN_CODE, UN_LIB, UN_DEC, UN_MINQTE, UN_MAXQTE, "
                                                       "UN_MINPRIXUNI, UN_MAXPRIXUNI) VALUES (%1, %2, %3, %4, %5, %6, %7)")
                                            .arg(code, libelle, QString::number(Unite.UN_DEC),
                                                 ZUBValSQL::Monnaie(Unite.UN_MINQTE), ZUBValSQL::Monnaie(Unite.UN_MAXQTE),
                                                 ZUBValSQL::Monnaie(Unite.UN_MINPRIXUNI),
                                                 ZUBValSQL::Monnaie(Unite.UN_MAXPRIXUNI)));
}

bool UniteUtilisee(const QString& Code)
{
    // The literal is used for both columns, as arg replaces each occurrence of %1. One matching
    // line is enough to answer true.
    const QString code = ZUBValSQLJet::Texte(Code.trimmed());
    auto r = ZUBBdd::CreerRequete(
        AliasBDDDossierCompta, QStringLiteral("SELECT UN_CODE, UN_CODE2 FROM LIGNE_ECRITURE WHERE UN_CODE = %1 OR UN_CODE2 = %1").arg(code),
        true);
    return !r->IsEmpty();
}

// Does not look for entry lines using the unit: the caller asks UniteUtilisee first.
void SupprimerUnite(const QString& Code)
{
    ZUBBdd::ExecuterSQL(AliasBDDDossierCompta,
                        QStringLiteral("DELETE FROM UNITE WHERE UN_CODE = %1").arg(ZUBValSQLJet::Texte(Code.trimmed())));
}

void CopierUnitesWeb()
{
    // The list is reread from the dossier, so the call belongs after the dossier's own write.
    ExecuterSurCopie(InstructionsCopieUnites(LireUnites()), QStringLiteral("liste"));
}

namespace {

// The statements moving the lines of one unit to another, the two codes given as literals.
QStringList InstructionsTransfertUnite(const QString& Source, const QString& Destination, bool Historique)
{
    // The literals come from the caller because the dossier and the copy each have their own
    // function for writing text in SQL; the statements themselves are common to both. Destination
    // comes first in arg, as it is the value set, and Source is the one searched.
    QStringList instructions{
        QStringLiteral("UPDATE LIGNE_ECRITURE SET UN_CODE = %1 WHERE UN_CODE = %2").arg(Destination, Source)};
    if (Historique)
        instructions << QStringLiteral("UPDATE HISTO_LIGNE_ECRITURE SET UN_CODE = %1 WHERE UN_CODE = %2").arg(Destination, Source);
    return instructions;
}

} // namespace

void TransfererUnite(const QString& Source, const QString& Destination, bool Historique)
{
    const QString source = Source.trimmed(), destination = Destination.trimmed();
    // The dossier's lines move together or not at all.
    TZUBDataBase& base = DataModuleBDDCompta().DatabaseD_COMPTA();
    // The block covers the history lines too when they are asked for: a failure on the second
    // statement also takes back the first.
    base.DebutBlocTransactionnel();
    try {
        for (const QString& sql : InstructionsTransfertUnite(ZUBValSQLJet::Texte(source), ZUBValSQLJet::Texte(destination), Historique))
            ZUBBdd::ExecuterSQL(base, sql);
    } catch (...) {
        base.AnnulerBlocTransactionnel();
        throw;
    }
    base.FinBlocTransactionnel();
    // Reached only after the dossier has committed, as an error above is raised again. A failure
    // here is told by ExecuterSurCopie and leaves the dossier's transfer in place.
    ExecuterSurCopie(InstructionsTransfertUnite(TexteCopieWeb(source), TexteCopieWeb(destination), Historique),
                     QStringLiteral("transfert"));
}
