// What the end of the file asks of the entry records: the journals' last piece numbers and the
// archived totals rebuilt from the history entries.

#include "U_IntMelixCompta.h"

#include "D_BDDCompta.h"
#include "EGestion.h"
#include "U_UtilsGestion_Exercices.h"
#include "U_ZUBBdd.h"
#include "U_ZUBDataBase_Blocs.h"
#include "U_ZUBDateHeure.h"
#include "U_ZUBQuery.h"
#include "U_ZUBTable.h"
#include "U_ZUBValSQL.h"

// DerPiece holds one "journal=piece" pair per entry. A journal missing from the table raises, and
// the journals handled before it are already posted by then.
void TImportationComptaMelix::MAJDernieresPieces()
{
    TZUBTable& journaux = DataModuleBDDCompta().TableJOURNAL();
    if (!journaux.Active())
        journaux.Open();
    for (int i = 0; i < DerPiece.Count(); ++i) {
        const QString journal = DerPiece.Names(i);
        const QString piece = DerPiece.ValueFromIndex(i);
        if (!journaux.FindKey({Variant(journal)}))
            throw EGestion(QStringLiteral("Journal \"%1\" non trouvé !").arg(journal));
        // The numbers are compared as text, so "0010" comes after "0009". A piece that is not past
        // the stored one leaves the row untouched.
        if (piece > journaux.FieldByName(QStringLiteral("JNL_DER_PIECE")).AsString()) {
            // The journal's row as this import holds it: the write carries the number alone.
            if (journaux.State() == dsBrowse)
                journaux.EditAsync();
            journaux.FieldByName(QStringLiteral("JNL_DER_PIECE")).SetAsString(piece);
            ZUBBdd::ValiderEnreg(journaux);
        }
    }
}

// The archived totals of the exercises before N, rebuilt from the history entries. An exercise
// the dossier does not define is taken as the year before the next one, as long as history
// entries fall in it.
void TImportationComptaMelix::ReconstituerArchivageHisto()
{
    TDataModuleBDDCompta& module = DataModuleBDDCompta();
    TStringList requetes;
    bool dernierDefini = true;
    // Start of the exercise that follows the one being handled. It begins at exercise N and moves
    // back one exercise per turn, which lets an undefined exercise be placed just before it.
    TDateTime debutSuivant = DateDebutExercice();
    for (int i = 1; i <= 9; ++i) {
        TDateTime debut = DateDebutExerciceNMoins(i), fin = DateFinExerciceNMoins(i);
        dernierDefini = fin != 0;
        if (!dernierDefini) {
            // If N starts on 01/01/2024 and N-1 is undefined, N-1 runs from 01/01/2023 to
            // 31/12/2023.
            fin = debutSuivant - 1;
            debut = ZUBDateHeure::DatePlusNAnnee(debutSuivant, -1);
        }
        debutSuivant = debut;
        int ad, md, jd, af, mf, jf;
        DecodeDate(debut, ad, md, jd);
        DecodeDate(fin, af, mf, jf);
        // One row per account, summed in the pivot currency, with both end dates included. The
        // dates are passed as year, month and day numbers, so no date format comes into play.
        auto totaux = ZUBBdd::CreerRequete(
            QStringLiteral("DB_D_COMPTA"),
            QStringLiteral("SELECT CPT_CODE, SUM(HLE_DEB_PIV) AS DEBIT, SUM(HLE_CRE_PIV) AS CREDIT FROM HISTO_ECRITURE INNER "
                           "JOIN HISTO_LIGNE_ECRITURE ON HISTO_ECRITURE.HE_CODE = HISTO_LIGNE_ECRITURE.HE_CODE WHERE "
                           "(DATESERIAL(HE_ANNEE, HE_MOIS, HLE_JOUR) >= DATESERIAL(%1, %2, %3)) AND (DATESERIAL(HE_ANNEE, "
                           "HE_MOIS, HLE_JOUR) <= DATESERIAL(%4, %5, %6)) GROUP BY CPT_CODE")
                .arg(QString::number(ad), QString::number(md), QString::number(jd), QString::number(af), QString::number(mf),
                     QString::number(jf)),
            true);
        // An undefined exercise without entries ends the walk, and its dates are not stored. A
        // defined exercise without entries just adds no statement, and the walk goes on.
        if (!dernierDefini) {
            if (totaux->IsEmpty())
                break;
            ModifierParametre(QStringLiteral("PAR_DEB_EX%1").arg(i), DateToStr(debut));
            ModifierParametre(QStringLiteral("PAR_FIN_EX%1").arg(i), DateToStr(fin));
        }
        for (totaux->First(); !totaux->Eof(); totaux->Next()) {
            const QString compte = totaux->FieldByName(QStringLiteral("CPT_CODE")).AsString();
            const QString debit = ZUBValSQL::Monnaie(totaux->FieldByName(QStringLiteral("DEBIT")).AsCurrency());
            const QString credit = ZUBValSQL::Monnaie(totaux->FieldByName(QStringLiteral("CREDIT")).AsCurrency());
            // The totals belong to the closing month: an exercise ending on 31/12/2023 is looked
            // up as month 12, year 2023. An existing row has its totals replaced, not added to.
            if (TableARCHIVAGE && TableARCHIVAGE->FindKey({Variant(mf), Variant(af), Variant(compte)}))
                requetes.Add(QStringLiteral("UPDATE ARCHIVAGE SET ARC_DEB_CUM = %1, ARC_CRE_CUM = %2 WHERE (ARC_ANNEE = %3) "
                                            "AND (ARC_MOIS = %4) AND (CPT_CODE = %5)")
                                 .arg(debit, credit, QString::number(af), QString::number(mf), ZUBValSQLJet::Texte(compte)));
            else
                requetes.Add(QStringLiteral("INSERT INTO ARCHIVAGE (ARC_ANNEE, ARC_MOIS, CPT_CODE, ARC_DEB_CUM, ARC_CRE_CUM) "
                                            "VALUES (%1, %2, %3, %4, %5)")
                                 .arg(QString::number(af), QString::number(mf), ZUBValSQLJet::Texte(compte), debit, credit));
        }
    }
    if (requetes.Count() > 0) {
        // The block opens only once the totals of all the exercises are read, and the statements
        // then run together, in the order they were built.
        TZUBBlocTransactionnel bloc(module.DatabaseD_COMPTA());
        for (int i = 0; i < requetes.Count(); ++i)
            ZUBBdd::ExecuterSQL(QStringLiteral("DB_D_COMPTA"), requetes[i]);
        bloc.Valider();
        // The statements go past the open tables, which must be refreshed to show the new totals.
        if (TableARCHIVAGE)
            TableARCHIVAGE->Refresh();
        if (module.TableARCHIVAGE().Active())
            module.TableARCHIVAGE().Refresh();
    }
    // The flag still describes the last exercise visited. When that one was undefined, dates may
    // have been stored above, so the parameters are reloaded.
    if (!dernierDefini)
        module.MAJParametres();
}
