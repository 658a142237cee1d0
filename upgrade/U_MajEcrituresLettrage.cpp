/*
 * Converts the entries, accounts and settings of one dossier base after its columns have changed.
 * All steps but the first open that base from Param(), read what decides the case, then send
 * updates whose conditions mostly pick out the rows still to be converted; the first works on the
 * base held by its TExecuterDB parent. Statements that belong together go through ExecuterEnBloc.
 * Several steps copy from TMP_ columns, so those columns must still exist when the steps run.
 */
#include "U_MajEcrituresLettrage.h"

#include "CheminWindows.h"
#include "EGestion.h"
#include "TField.h"
#include "U_EtapesMiseAJour.h"
#include "U_ExecuterDB.h"
#include "U_InitialisationBases.h"
#include "U_ScriptMiseAJour.h"
#include "U_StructureDAO.h"
#include "U_ZUBBdd.h"
#include "U_ZUBBddJet_Fichiers.h"
#include "U_ZUBDAL.h"
#include "U_ZUBDataBase.h"
#include "U_ZUBDataBase_Blocs.h"
#include "U_ZUBGestionBdd.h"
#include "U_ZUBQuery.h"
#include "U_ZUBValSQL.h"

#include <QMap>
#include <QSet>

namespace {

// Returns the first field of the first row as a number, or 0 without a row. TMajCptLibLet also
// uses it to read a MAX.
int Compter(TZUBDataBase& Base, const QString& Requete)
{
    const auto requete = ZUBBdd::CreerRequete(Base, Requete, true);
    return requete->Eof() ? 0 : requete->Fields(0).AsInteger();
}

// Works on the engine's own Jet file: the temporary flag columns exist only on it.
class TMajSuppChampsECR_HE_VERIF_PANIERE : public TExecuterDB {
public:
    void Executer() override
    {
        Deplacer(QStringLiteral("ECRITURE"), QStringLiteral("ECR"));
        Deplacer(QStringLiteral("HISTO_ECRITURE"), QStringLiteral("HE"));
    }

private:
    // A server base has no DAO definitions: its columns are asked of the connection, so that its
    // flags move as a file's do.
    bool ChampExiste(const QString& Table, const QString& Champ)
    {
        if (DataBaseMAJ_SQL)
            return DataBaseMAJ_SQL->StructureChampExiste(Champ, Table);
        return IndiceChamp(Table, Champ) != -1;
    }

    void Deplacer(const QString& Table, const QString& Prefixe)
    {
        // A table without the old flag column is left as it is, so the step can run on a base that
        // no longer has it.
        if (!ChampExiste(Table, Prefixe + QStringLiteral("_VERIF_PANIERE")))
            return;
        // Both answers, "O" and "N", lead to status 6; rows with another value or null keep
        // theirs. The answer itself survives in the _VERIF column, when the table has one.
        const QString condition = QStringLiteral("((%1_VERIF_PANIERE = \"O\") OR (%1_VERIF_PANIERE = \"N\"))").arg(Prefixe);
        ExecuterSurBase(QStringLiteral("UPDATE %1 SET %2_STATUT = 6 WHERE %3").arg(Table, Prefixe, condition));
        if (ChampExiste(Table, Prefixe + QStringLiteral("_VERIF")))
            ExecuterSurBase(QStringLiteral("UPDATE %1 SET %2_VERIF = %2_VERIF_PANIERE WHERE %3").arg(Table, Prefixe, condition));
    }
};

// A table whose lettering column already holds a code is left alone.
class TRecupLettrage5Caracteres : public TExecuterDB {
public:
    void Executer() override
    {
        const auto base = ConnexionDossierCompta(Param());
        Recuperer(*base, QStringLiteral("LIGNE_ECRITURE"), QStringLiteral("LE_LET"), QStringLiteral("LE_CODE = 1"));
        Recuperer(*base, QStringLiteral("HISTO_LIGNE_ECRITURE"), QStringLiteral("HLE_LET"), QStringLiteral("HLE_CODE = 1"));
        Recuperer(*base, QStringLiteral("COMPTE"), QStringLiteral("CPT_DER_LET"), QStringLiteral("CPT_CODE = \"1\""));
    }

private:
    // The probe aims at one row by its key and its value is not used: opening it tries the TMP_
    // column before the update relies on it.
    static void Recuperer(TZUBDataBase& Base, const QString& Table, const QString& Champ, const QString& Sonde)
    {
        const auto sonde = ZUBBdd::CreerRequete(Base, QStringLiteral("SELECT TMP_%1 FROM %2 WHERE %3").arg(Champ, Table, Sonde), false);
        OuvrirRequeteAvecEssais(*sonde);
        // The choice is made for the whole table: a single code already present gives a count of 1
        // and stops the copy, so newer lettering is not overwritten by the old.
        if (Compter(Base, QStringLiteral("SELECT COUNT(*) AS NB FROM %1 WHERE (%2 <> \"\") AND (%2 IS NOT NULL)").arg(Table, Champ)) == 0)
            ZUBBdd::ExecuterSQL(Base, QStringLiteral("UPDATE %1 SET %2 = TMP_%2").arg(Table, Champ));
    }
};

// Account labels copied back from their temporary column where the label is empty. The lettering
// codes come back too in the one run that widened them, from the stored version 347 to a
// script ending at 348.
class TMajCptLibLet : public TExecuterDB {
public:
    void Executer() override
    {
        const auto base = ConnexionDossierCompta(Param());
        // Runs whatever the version, unlike the lettering below. A temporary label made of blanks
        // counts as empty and is not copied.
        ZUBBdd::ExecuterSQL(*base, QStringLiteral("UPDATE COMPTE SET CPT_LIB = TRIM(TMP_CPT_LIB) WHERE ((CPT_LIB = \"\") OR (CPT_LIB IS NULL)) "
                                                  "AND (TMP_CPT_LIB IS NOT NULL) AND (TRIM(TMP_CPT_LIB) <> \"\")"));
        // On the server the base's version table carries its suffix.
        const QString version = DataBaseMAJ_SQL ? ZUBGestionBdd::ObtenirNomTableVersionAvecSuffixe(QStringLiteral("D_COMPTA"))
                                                : QStringLiteral("VERSION");
        // The stored version is tested first, so the script file is read only when it is 347. With
        // 347 stored and a script ending at 349, the lettering stays as it is.
        if (Compter(*base, QStringLiteral("SELECT MAX(VER_NUM) AS VER FROM ") + version) != 347 || DerniereVersionScript() != 348)
            return;
        // Here the choice is made row by row: a line that already has a code keeps it while its
        // empty neighbours are filled.
        ExecuterEnBloc(*base, {QStringLiteral("UPDATE LIGNE_ECRITURE SET LE_LET = TMP_LE_LET WHERE (LE_LET = \"\") OR (LE_LET IS NULL)"),
                               QStringLiteral("UPDATE HISTO_LIGNE_ECRITURE SET HLE_LET = TMP_HLE_LET WHERE (HLE_LET = \"\") OR (HLE_LET IS NULL)"),
                               QStringLiteral("UPDATE COMPTE SET CPT_DER_LET = TMP_CPT_DER_LET WHERE (CPT_DER_LET = \"\") OR (CPT_DER_LET IS NULL)")});
    }

private:
    // The last version the accounting script declares: the number after the "=" of its first
    // line holding "D_COMPTA=", blanks left out.
    static int DerniereVersionScript()
    {
        const QString script = CheminWindows::Joindre(InitialisationBases().RepertoireBase(), QStringLiteral("DB_D_COMPTA.ver"));
        for (const QString& ligne : LireLignesAnsi(ZUBBddJetFichiers::Local(script))) {
            // "d_compta = 348" becomes "D_COMPTA=348" and gives 348. Text after the "=" that is
            // not a plain number gives 0, which fails the caller's test without an error.
            const QString l = QString(ligne).remove(u' ').remove(u'\t').toUpper();
            if (l.contains(QLatin1String("D_COMPTA=")))
                return l.section(u'=', 1).left(255).toInt();
        }
        // Reached when no line names the base. By then the account labels have already been
        // updated.
        throw EGestion(QStringLiteral("Fichier script de mise à jour corrompu !"));
    }
};

// Turns the dossier's former yes/no setting for partial lettering into a one-letter code that
// depends on the cabinet's own setting. The cabinet's value comes from the accounting commons, the
// dossier's from its TMP_ column.
class TMajGestLettragePartiel : public TExecuter {
public:
    void Executer() override
    {
        QString cabinet, dossier;
        ExtraireCodesCabinetDossier(Param(), cabinet, dossier);
        bool cabinetPartiel = false;
        {
            const auto compta = ConnexionCommunEtape(QStringLiteral("DB_MAJ_C_COMPTA"), QStringLiteral("C_COMPTA.MDB"));
            const auto requete = ZUBBdd::CreerRequete(
                *compta, QStringLiteral("SELECT CAB_LET_PARTIEL FROM CABINET_PARAMETRE WHERE CAB_CODE = %1").arg(ZUBValSQLJet::Texte(cabinet)),
                true);
            // A cabinet without a parameter row counts as not using partial lettering.
            cabinetPartiel = !requete->Eof() && requete->Fields(0).AsString() == QLatin1String("O");
        }
        const auto base = ConnexionDossierCompta(Param());
        const auto ancien = ZUBBdd::CreerRequete(*base, QStringLiteral("SELECT TMP_PAR_LET_PARTIEL FROM PARAMETRE_COMPTA"), false);
        OuvrirRequeteAvecEssais(*ancien);
        // Active() is tested because the opening attempts may end without an open query; the
        // dossier then counts as "no", as it does when the table is empty.
        const bool dossierPartiel = ancien->Active() && !ancien->Eof() && ancien->Fields(0).AsBoolean();
        // "C" means the dossier agrees with its cabinet; otherwise the dossier's own answer is
        // written. Cabinet yes and dossier no gives "N", cabinet no and dossier yes gives "O", and
        // two equal answers give "C".
        const QString valeur = cabinetPartiel ? (dossierPartiel ? QStringLiteral("C") : QStringLiteral("N"))
                                              : (dossierPartiel ? QStringLiteral("O") : QStringLiteral("C"));
        // Only the rows still holding a former boolean text change.
        ZUBBdd::ExecuterSQL(*base, QStringLiteral("UPDATE PARAMETRE_COMPTA SET PAR_LET_PARTIEL = \"%1\" WHERE (PAR_LET_PARTIEL IS NULL) "
                                                  "OR (PAR_LET_PARTIEL = \"1\") OR (PAR_LET_PARTIEL = \"0\")")
                                       .arg(valeur));
    }
};

// Marks on each account which free fields its entry lines use, provided the first free field is
// managed in PARAMETRE_SAISIE. Marks are only set to True; an existing one is not cleared.
class TMajCptChampLibre : public TExecuterDB {
public:
    void Executer() override
    {
        const auto base = ConnexionDossierCompta(Param());
        {
            const auto gestion = ZUBBdd::CreerRequete(*base, QStringLiteral("SELECT PS_CHAMP_LIBRE1_GESTION FROM PARAMETRE_SAISIE"), true);
            if (gestion->Eof() || !gestion->Fields(0).AsBoolean())
                return;
        }
        QSet<QString> libre1, libre2;
        Lire(*base, QStringLiteral("SELECT DISTINCT CPT_CODE, HLE_CHAMP_LIBRE2 FROM HISTO_LIGNE_ECRITURE WHERE HLE_CHAMP_LIBRE1 <> \"\" OR "
                                   "HLE_CHAMP_LIBRE2 <> \"\""),
             false, libre1, libre2);
        Lire(*base, QStringLiteral("SELECT DISTINCT CPT_CODE, LE_CHAMP_LIBRE2 FROM LIGNE_ECRITURE WHERE LE_CHAMP_LIBRE1 <> \"\" OR "
                                   "LE_CHAMP_LIBRE2 <> \"\""),
             true, libre1, libre2);
        Marquer(*base, QStringLiteral("CPT_CH_LIBRE1"), libre1);
        Marquer(*base, QStringLiteral("CPT_CH_LIBRE2"), libre2);
    }

private:
    // A history line marks its account only through its second free field, as it always did.
    static void Lire(TZUBDataBase& Base, const QString& Requete, bool LigneCourante, QSet<QString>& Libre1, QSet<QString>& Libre2)
    {
        const auto lignes = ZUBBdd::CreerRequete(Base, Requete, true);
        for (lignes->First(); !lignes->Eof(); lignes->Next()) {
            const QString compte = lignes->Fields(0).AsString();
            const bool champ2 = !lignes->Fields(1).AsString().isEmpty();
            // The query returns lines with at least one field filled. A current line with field 1
            // alone marks CPT_CH_LIBRE1, and one with field 2 marks both columns. A history line
            // with field 1 alone marks neither.
            if (LigneCourante || champ2)
                Libre1.insert(compte);
            if (champ2)
                Libre2.insert(compte);
        }
    }

    static void Marquer(TZUBDataBase& Base, const QString& Champ, const QSet<QString>& Comptes)
    {
        QStringList codes(Comptes.begin(), Comptes.end());
        codes.sort();
        // Batches of 150 bound the length of the IN list: 320 accounts make updates of 150, 150
        // and 20 codes. An empty set sends no statement.
        for (qsizetype i = 0; i < codes.size(); i += 150) {
            QStringList lot;
            for (const QString& code : codes.mid(i, 150))
                lot << ZUBValSQLJet::Texte(code);
            ZUBBdd::ExecuterSQL(Base, QStringLiteral("UPDATE COMPTE SET %1 = True WHERE CPT_CODE IN (%2)").arg(Champ, lot.join(u',')));
        }
    }
};

// Copies CR_NUM from COMPTE_RECIPROQUE into the DETAIL_CR_POINTAGE rows with the same CR_CODE,
// matching them in memory rather than by a join in SQL.
class TMajTransfertCRCodeDetailCRPointage : public TExecuter {
public:
    void Executer() override
    {
        const auto base = ConnexionDossierCompta(Param());
        QMap<int, int> numeros;
        {
            const auto comptes = ZUBBdd::CreerRequete(*base, QStringLiteral("SELECT CR_CODE, CR_NUM FROM COMPTE_RECIPROQUE"), true);
            for (comptes->First(); !comptes->Eof(); comptes->Next())
                if (!numeros.contains(comptes->Fields(0).AsInteger()))
                    numeros.insert(comptes->Fields(0).AsInteger(), comptes->Fields(1).AsInteger());
        }
        QStringList requetes;
        const auto details = ZUBBdd::CreerRequete(*base, QStringLiteral("SELECT DISTINCT CR_CODE FROM DETAIL_CR_POINTAGE"), true);
        for (details->First(); !details->Eof(); details->Next()) {
            const int code = details->Fields(0).AsInteger();
            // Code 12 numbered 3 gives one update setting CR_NUM to 3 for its detail rows. Details
            // whose code has no account keep their number.
            if (numeros.contains(code))
                requetes << QStringLiteral("UPDATE DETAIL_CR_POINTAGE SET CR_NUM = %1 WHERE CR_CODE = %2")
                                .arg(QString::number(numeros.value(code)), QString::number(code));
        }
        ExecuterEnBloc(*base, requetes);
    }
};

// Reciprocal accounts that name no cabinet are given the dossier's own, taken from Param(); those
// that name one keep it.
class TMajCabinetReciprocite : public TExecuterDB {
public:
    void Executer() override
    {
        QString cabinet, dossier;
        ExtraireCodesCabinetDossier(Param(), cabinet, dossier);
        ZUBBdd::ExecuterSQL(*ConnexionDossierCompta(Param()), QStringLiteral("UPDATE COMPTE_RECIPROQUE SET CR_CAB_PARA = %1 WHERE (CR_CAB_PARA = \"\") OR "
                                                              "(CR_CAB_PARA IS NULL)")
                                                   .arg(ZUBValSQLJet::Texte(cabinet)));
    }
};

// The row numbered 0 gets a new number; further rows numbered 0 are dropped.
class TMajTableArchivage : public TExecuterDB {
public:
    void Executer() override
    {
        const auto base = ConnexionDossierCompta(Param());
        QString insertion;
        {
            const auto ligne = ZUBBdd::CreerRequete(*base, QStringLiteral("SELECT * FROM ARCHIVAGE WHERE (ARC_CODE = 0)"), true);
            if (ligne->Eof())
                return;
            // Returns a reference into the open query, so the insertion text must be finished
            // before this block ends. Amounts are read as currency, which avoids the rounding of a
            // floating-point value.
            const auto c = [&](const char* Champ) -> const TField& { return ligne->FieldByName(QString::fromLatin1(Champ)); };
            const auto m = [&](const char* Champ) { return ZUBValSQL::Monnaie(c(Champ).AsCurrency()); };
            insertion = QStringLiteral("INSERT INTO ARCHIVAGE (ARC_MOIS, ARC_ANNEE, ARC_DEB, ARC_CRE, ARC_DEB_CUM, ARC_CRE_CUM, CPT_CODE) "
                                       "VALUES (%1, %2, %3, %4, %5, %6, %7)")
                            .arg(QString::number(c("ARC_MOIS").AsInteger()), QString::number(c("ARC_ANNEE").AsInteger()), m("ARC_DEB"),
                                 m("ARC_CRE"), m("ARC_DEB_CUM"), m("ARC_CRE_CUM"), ZUBValSQLJet::Texte(c("CPT_CODE").AsString()));
        }
        // The delete can come first because the kept row's values are already in the insertion
        // text. ARC_CODE is not among the inserted columns, which is how the row gets its new
        // number.
        ExecuterEnBloc(*base, {QStringLiteral("DELETE * FROM ARCHIVAGE WHERE (ARC_CODE = 0)"), insertion});
    }
};

// Repairs what a faulty copy left on MySQL bases only; file bases never had it.
class TMajCorrectionZUBQueryBuilder : public TExecuter {
public:
    void Executer() override
    {
        const auto base = ConnexionDossierCompta(Param());
        const TZUBDAL* moteur = base->Moteur();
        // The WS engine is a relay and qualifies only when the remote base is MySQL. The
        // statements below use MySQL's DATE('...') form, so other bases must leave here.
        if (!moteur || !(moteur->NomMoteur() == QLatin1String("MySQL")
                         || (moteur->NomMoteur() == QLatin1String("WS") && moteur->BaseDistanteMySQL())))
            return;
        // Limits the resetting of flags to entries keyed in this period, both bounds included; the
        // date corrections further down cover the whole tables.
        const QString periode = QStringLiteral("(ECR_DATE_SAI >= DATE('2023-6-1')) AND (ECR_DATE_SAI <= DATE('2023-7-30'))");
        QStringList requetes;
        for (const char* champ : {"LE_LETP1", "LE_LET_PARTIEL", "LE_CONV"})
            requetes << QStringLiteral("UPDATE LIGNE_ECRITURE SET %1 = FALSE WHERE (%1 = TRUE) AND ECR_CODE IN (SELECT ECR_CODE FROM ECRITURE WHERE %2)")
                            .arg(QString::fromLatin1(champ), periode);
        requetes << QStringLiteral("UPDATE ECRITURE SET ECR_EXT = FALSE WHERE (ECR_EXT = TRUE) AND %1").arg(periode);
        // 1899-12-30 is day 0 of TDateTime, an empty date written out as a real one. It goes back
        // to 0, the value that tests such as LE_RAPP <> 0 take as no date. The next loop does the
        // same for nulls.
        for (const char* tc : {"LIGNE_ECRITURE.LE_ANC", "LIGNE_ECRITURE.LE_RAPP", "LIGNE_ECRITURE.LE_DATE_TVA", "ECRITURE.ECR_DARODAZ",
                               "ECRITURE.ECR_DATE_VAL"}) {
            const QStringList t = QString::fromLatin1(tc).split(u'.');
            requetes << QStringLiteral("UPDATE %1 SET %2 = 0 WHERE (%2 = DATE('1899-12-30'))").arg(t[0], t[1]);
        }
        for (const char* tc : {"LIGNE_ECRITURE.LE_DATE_LET", "ECRITURE.ECR_TRANS", "ECRITURE.ECR_DATE_VALEUR_VISTANE"}) {
            const QStringList t = QString::fromLatin1(tc).split(u'.');
            requetes << QStringLiteral("UPDATE %1 SET %2 = 0 WHERE (%2 IS NULL)").arg(t[0], t[1]);
        }
        ExecuterEnBloc(*base, requetes);
    }
};

} // namespace

// Ties each class of the unnamed namespace to the name it is registered under; a new step has to
// be added here to be reachable.
void EnregistrerMajEcrituresLettrage()
{
    EnregistrerEtape<TMajSuppChampsECR_HE_VERIF_PANIERE>(QStringLiteral("TMajSuppChampsECR_HE_VERIF_PANIERE"));
    EnregistrerEtape<TRecupLettrage5Caracteres>(QStringLiteral("TRecupLettrage5Caracteres"));
    EnregistrerEtape<TMajCptLibLet>(QStringLiteral("TMajCptLibLet"));
    EnregistrerEtape<TMajGestLettragePartiel>(QStringLiteral("TMajGestLettragePartiel"));
    EnregistrerEtape<TMajCptChampLibre>(QStringLiteral("TMajCptChampLibre"));
    EnregistrerEtape<TMajTransfertCRCodeDetailCRPointage>(QStringLiteral("TMajTransfertCRCodeDetailCRPointage"));
    EnregistrerEtape<TMajCabinetReciprocite>(QStringLiteral("TMajCabinetReciprocite"));
    EnregistrerEtape<TMajTableArchivage>(QStringLiteral("TMajTableArchivage"));
    EnregistrerEtape<TMajCorrectionZUBQueryBuilder>(QStringLiteral("TMajCorrectionZUBQueryBuilder"));
}
