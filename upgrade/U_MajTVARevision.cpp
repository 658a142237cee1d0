/*
 * Brings the tax data of a dossier up to date through independent steps, each run by its Executer
 * and sharing no state with the others. A step opens its bases from Param(), and those that start
 * from the review base reach the accounting base by replacing the file name in that path.
 * Statements that must succeed together are gathered in a list, then handed to ExecuterEnBloc, or
 * to DB->ExecuteBloc for the rebuilding of the form-code tables. The two reconciliation steps
 * share LireDatesCompta and DateSerie, and look up the row definitions in the common review base.
 */
#include "U_MajTVARevision.h"

#include "Currency.h"
#include "EGestion.h"
#include "TDateTime.h"
#include "TFieldType.h"
#include "TField.h"
#include "U_EtapesMiseAJour.h"
#include "U_ExecuterDB.h"
#include "U_StructureDAO.h"
#include "U_ZUBBdd.h"
#include "U_ZUBDataBase.h"
#include "U_ZUBDataBase_Blocs.h"
#include "U_ZUBQuery.h"
#include "U_ZUBValSQL.h"

#include <QHash>
#include <QSet>

namespace {

using TPaires = std::initializer_list<std::pair<const char*, const char*>>;

// Each box's renumbering statement; they run in one block, so the boxes move all together.
void Renumeroter(const QString& Table, const QString& Champ, TPaires Paires, QStringList& Requetes)
{
    // The pair {"8A", "P1"} on TVA gives UPDATE TVA SET TVA_CA3_COL = "P1" WHERE (TVA_CA3_COL =
    // "8A"). The statements run one after the other, so a new code must not be the former code of
    // a later pair, or a box would move twice. The codes go between the quotes unescaped, which
    // suits the plain literals passed here.
    for (const auto& [ancien, nouveau] : Paires)
        Requetes << QStringLiteral("UPDATE %1 SET %2 = \"%3\" WHERE (%2 = \"%4\")")
                        .arg(Table, Champ, QString::fromLatin1(nouveau), QString::fromLatin1(ancien));
}

// None of the new codes is also a former one, so a second run finds nothing to change. Both tables
// go into the same list, which keeps VAT codes and accounts in step if a statement fails.
class TMajTVA2022Ca3 : public TExecuterDB {
public:
    void Executer() override
    {
        QStringList requetes;
        Renumeroter(QStringLiteral("TVA"), QStringLiteral("TVA_CA3_COL"), {{"8A", "P1"}, {"9C", "P2"}}, requetes);
        Renumeroter(QStringLiteral("COMPTE"), QStringLiteral("CPT_CA3"),
                    {{"01", "A1"}, {"02", "A2"}, {"2A", "A3"}, {"2D", "B1"}, {"03", "B2"}, {"3A", "B3"}, {"3B", "B4"}, {"3C", "B5"},
                     {"04", "E1"}, {"05", "E2"}, {"5A", "E3"}, {"06", "F2"}, {"6A", "F3"}, {"6B", "F4"}, {"07", "F6"}, {"7A", "F7"},
                     {"7B", "F8"}},
                    requetes);
        ExecuterEnBloc(*ConnexionDossierCompta(Param()), requetes);
    }
};

class TMajTVA2023Ca3 : public TExecuterDB {
public:
    void Executer() override
    {
        // Boxes 37, 43 and 46 all become 13, so their rows can no longer be told apart afterwards
        // and the step cannot be undone from the data. As in the 2022 step, no new code is also a
        // former one.
        QStringList requetes;
        Renumeroter(QStringLiteral("TVA"), QStringLiteral("TVA_CA3_COL"),
                    {{"35", "T7"}, {"36", "T6"}, {"37", "13"}, {"39", "T5"}, {"40", "T4"}, {"41", "T3"}, {"43", "13"}, {"44", "T2"},
                     {"45", "T1"}, {"46", "13"}},
                    requetes);
        ExecuterEnBloc(*ConnexionDossierCompta(Param()), requetes);
    }
};

class TMajJourEcheanceTVA : public TExecuter {
public:
    void Executer() override
    {
        const auto base = ConnexionDossierCompta(Param());
        // The descending order makes the row with the highest CT_CODE the one that decides; the
        // values of lower codes are not looked at.
        const auto ligne = ZUBBdd::CreerRequete(
            *base, QStringLiteral("SELECT TOP 1 LCT_TEXTE FROM LIGNE_CERFA_TVA WHERE LCT_REF = \"JOUR\" ORDER BY CT_CODE DESC"), true);
        if (ligne->Eof())
            return;
        const QString jour = ligne->Fields(0).AsString();
        // The text must match one of these exactly. This also protects the update below, where the
        // day is placed without quotes as a number: an empty or free text would give a broken
        // statement.
        static const QSet<QString> jours{QStringLiteral("15"), QStringLiteral("16"), QStringLiteral("17"), QStringLiteral("19"),
                                         QStringLiteral("20"), QStringLiteral("21"), QStringLiteral("23"), QStringLiteral("24")};
        if (!jours.contains(jour))
            return;
        QString cabinet, dossier;
        ExtraireCodesCabinetDossier(Param(), cabinet, dossier);
        const auto commun = ConnexionCommunEtape(QStringLiteral("DB_MAJ_C_COMMUN"), QStringLiteral("C_COMMUN.MDB"));
        // The IS NULL condition keeps a day already entered for the dossier, and makes a second
        // run without effect.
        ZUBBdd::ExecuterSQL(*commun, QStringLiteral("UPDATE DOSSIER SET DOS_JOUR_ECHEANCE_TVA = %1 WHERE ((CAB_CODE = %2) AND "
                                                    "(DOS_CODE = %3) AND (DOS_JOUR_ECHEANCE_TVA IS NULL))")
                                         .arg(jour, ZUBValSQLJet::Texte(cabinet), ZUBValSQLJet::Texte(dossier)));
    }
};

// The end of the first exercise and the revision date of the dossier accounting base beside the
// review base. A failed reading raises: the step stops, and is run again at the next opening,
// rather than dating the reconciliation rows 30/12/1899.
struct TDatesCompta {
    TDateTime FinExercice1;
    TDateTime Revision;
    // Both flags start true, so an untouched structure means that neither date is known. A date
    // member has a meaning only while its flag is false, and DateSerie must be given the two
    // together.
    bool FinExercice1Vide = true;
    bool RevisionVide = true;
};

TDatesCompta LireDatesCompta(const QString& Param)
{
    QString fichier = Param;
    // The path must hold the name in this exact case: replace is case-sensitive and leaves a text
    // it does not match unchanged.
    fichier.replace(QStringLiteral("D_REVISION.MDB"), QStringLiteral("D_COMPTA.MDB"));
    const auto compta = ConnexionDossierEtape(QStringLiteral("DB_MAJ_COMPTA"), fichier);
    // The parameters are read from PARAMETRE_COMPTA when the base has that table, from PARAMETRE
    // otherwise, with the same two column names.
    const QString table = ZUBBdd::ExisteTable(*compta, QStringLiteral("PARAMETRE_COMPTA")) ? QStringLiteral("PARAMETRE_COMPTA")
                                                                                          : QStringLiteral("PARAMETRE");
    const auto requete = ZUBBdd::CreerRequete(*compta, QStringLiteral("SELECT PAR_FIN_EX1, PAR_REV_DATE FROM ") + table, true);
    TDatesCompta dates;
    // A table without a row is not a failure: both dates are returned as absent.
    if (requete->Eof())
        return dates;
    // A stored zero date, which is 30/12/1899, counts as absent just like a null.
    dates.FinExercice1Vide = requete->Fields(0).IsNull() || requete->Fields(0).AsDateTime() == TDateTime(0);
    dates.RevisionVide = requete->Fields(1).IsNull() || requete->Fields(1).AsDateTime() == TDateTime(0);
    if (!dates.FinExercice1Vide)
        dates.FinExercice1 = requete->Fields(0).AsDateTime();
    if (!dates.RevisionVide)
        dates.Revision = requete->Fields(1).AsDateTime();
    return dates;
}

// A date the dossier does not have is written as none.
QString DateSerie(TDateTime Date, bool Vide)
{
    if (Vide)
        return QStringLiteral("NULL");
    // The result is SQL text to insert without quotes. DATESERIAL takes year, month and day as
    // numbers, so no day and month order of a date literal can be misread: 31 December 2022 gives
    // DATESERIAL(2022, 12, 31).
    int annee = 0, mois = 0, jour = 0;
    DecodeDate(Date, annee, mois, jour);
    return QStringLiteral("DATESERIAL(%1, %2, %3)").arg(QString::number(annee), QString::number(mois), QString::number(jour));
}

std::unique_ptr<TZUBDataBase> CommunRevision()
{
    return ConnexionCommunEtape(QStringLiteral("DB_MAJ_C_REVISION"), QStringLiteral("C_REVISION.MDB"));
}

// Carries the rows of RAPPROCHEMENT_TVA_OLD into RAPPROCHEMENT_TVA. The new code of a row is found
// in the common catalogue through its four descriptive columns, then the row is written with a
// date and its twenty amounts. The inserts are not grouped in a block: after an interruption, the
// rows already written are found again in the target table and skipped.
class TRecupererRapprochementTVA : public TExecuter {
public:
    void Executer() override
    {
        const auto revision = ConnexionDossierEtape(QStringLiteral("DB_MAJ_D_REVISION"), Param());
        // Read before the first insert, so that a failed reading stops the step with the table
        // untouched.
        const TDatesCompta dates = LireDatesCompta(Param());
        const auto catalogue = CommunRevision();
        QSet<int> presents;
        {
            const auto codes = ZUBBdd::CreerRequete(*revision, QStringLiteral("SELECT RT_CODE FROM RAPPROCHEMENT_TVA"), true);
            for (codes->First(); !codes->Eof(); codes->Next())
                presents.insert(codes->Fields(0).AsInteger());
        }
        const auto anciens = ZUBBdd::CreerRequete(*revision, QStringLiteral("SELECT * FROM RAPPROCHEMENT_TVA_OLD"), true);
        for (anciens->First(); !anciens->Eof(); anciens->Next()) {
            const auto c = [&](const QString& Champ) -> const TField& { return anciens->FieldByName(Champ); };
            const QString debutFin = c(QStringLiteral("RT_DEB_FIN")).AsString();
            const auto code = ZUBBdd::CreerRequete(
                *catalogue,
                QStringLiteral("SELECT RT_CODE FROM RAPPROCHEMENT_TVA WHERE (RT_ASSISTANT = %1) AND (RT_TYPE_RAPP = %2) AND "
                               "(RT_DEB_FIN = %3) AND (RT_SIGNE = %4)")
                    .arg(ZUBValSQLJet::Texte(c(QStringLiteral("RT_ASSISTANT")).AsString()),
                         ZUBValSQLJet::Texte(c(QStringLiteral("RT_TYPE_RAPP")).AsString()), ZUBValSQLJet::Texte(debutFin),
                         ZUBValSQLJet::Texte(c(QStringLiteral("RT_SIGNE")).AsString())),
                true);
            // A former row the catalogue does not know takes code 0. As presents then holds 0, a
            // single row of that kind is inserted.
            const int rt = code->Eof() ? 0 : code->Fields(0).AsInteger();
            if (presents.contains(rt))
                continue;
            // Two former rows can lead to the same code; recording it here makes the first one win
            // and the later ones be skipped.
            presents.insert(rt);
            QStringList champs{QStringLiteral("RT_CODE"), QStringLiteral("RT_DATE_REVISION")};
            // "D" takes the end of the first exercise; any other value takes the revision date.
            const bool fin = debutFin == QLatin1String("D");
            QStringList valeurs{QString::number(rt), fin ? DateSerie(dates.FinExercice1, dates.FinExercice1Vide)
                                                         : DateSerie(dates.Revision, dates.RevisionVide)};
            // Both lists must grow together, because the insert matches columns and values by
            // position: two entries before the loop and twenty from RT_TX1 to RT_TX20 give 22 on
            // each side. A null amount stays NULL instead of turning into zero.
            for (int i = 1; i <= 20; ++i) {
                const QString champ = QStringLiteral("RT_TX%1").arg(i);
                champs << champ;
                valeurs << (c(champ).IsNull() ? QStringLiteral("NULL") : ZUBValSQL::Monnaie(c(champ).AsCurrency()));
            }
            ZUBBdd::ExecuterSQL(*revision, QStringLiteral("INSERT INTO RAPPROCHEMENT_TVA (%1) VALUES (%2)")
                                               .arg(champs.join(QStringLiteral(", ")), valeurs.join(QStringLiteral(", "))));
        }
    }
};

// Completes the reconciliation table with the codes it lacks from 29 to 50, then dates the rows
// that have no date. Rows already dated are left as they are, so the step can be run again.
class TMajDateRevORITVADecaiss : public TExecuterDB {
public:
    void Executer() override
    {
        const auto revision = ConnexionDossierEtape(QStringLiteral("DB_MAJ_D_REVISION"), Param());
        const TDatesCompta dates = LireDatesCompta(Param());
        QSet<int> presents;
        QList<int> sansDate;
        {
            const auto codes = ZUBBdd::CreerRequete(*revision, QStringLiteral("SELECT RT_CODE, RT_DATE_REVISION FROM RAPPROCHEMENT_TVA"), true);
            for (codes->First(); !codes->Eof(); codes->Next()) {
                presents.insert(codes->Fields(0).AsInteger());
                // Null and the zero date are treated alike, as in LireDatesCompta.
                if (codes->Fields(1).IsNull() || codes->Fields(1).AsDateTime() == TDateTime(0))
                    sansDate << codes->Fields(0).AsInteger();
            }
        }
        QStringList ajouts;
        // The added rows carry their code alone, hence no date, and join the list to be dated. A
        // code cannot be listed twice by this, since it is added only when the first reading did
        // not find it.
        for (int code = 29; code <= 50; ++code)
            if (!presents.contains(code)) {
                ajouts << QStringLiteral("INSERT INTO RAPPROCHEMENT_TVA (RT_CODE) VALUES (%1)").arg(code);
                sansDate << code;
            }
        // Has to come before the updates below, which would otherwise match no row for the new
        // codes.
        ExecuterEnBloc(*revision, ajouts);
        const auto catalogue = CommunRevision();
        QStringList revisions, fins;
        for (const int code : sansDate) {
            const auto ligne = ZUBBdd::CreerRequete(
                *catalogue, QStringLiteral("SELECT RT_COL_DED, RT_DEB_FIN FROM RAPPROCHEMENT_TVA WHERE (RT_CODE = %1)").arg(code), true);
            // Only the codes whose RT_COL_DED is "D" in the catalogue receive a date; the others,
            // and those the catalogue does not have, stay undated.
            if (ligne->Eof() || ligne->Fields(0).AsString() != QLatin1String("D"))
                continue;
            const bool fin = ligne->Fields(1).AsString() == QLatin1String("D");
            const QString date = fin ? DateSerie(dates.FinExercice1, dates.FinExercice1Vide) : DateSerie(dates.Revision, dates.RevisionVide);
            // With the date unknown no statement is issued. The row stays undated, and a later run
            // picks it up once the accounting base has the date.
            if ((fin ? dates.FinExercice1Vide : dates.RevisionVide))
                continue;
            (fin ? fins : revisions) << QStringLiteral("UPDATE RAPPROCHEMENT_TVA SET RT_DATE_REVISION = %1 WHERE (RT_CODE = %2)")
                                            .arg(date, QString::number(code));
        }
        // Additions, revision dates and exercise ends are three separate blocks. If a later one
        // fails the earlier ones remain, and a new run resumes from the rows still undated.
        ExecuterEnBloc(*revision, revisions);
        ExecuterEnBloc(*revision, fins);
    }
};

class TMajTVS2020 : public TExecuterDB {
public:
    void Executer() override
    {
        // A vehicle without a first date fails the comparison and keeps its flag. The statement
        // only ever sets TRUE, so repeating it gives the same result. The connection is a
        // temporary that lives until the call has ended.
        ZUBBdd::ExecuterSQL(*ConnexionDossierEtape(QStringLiteral("DB_MAJ_D_REVISION"), Param()),
                            QStringLiteral("UPDATE TVTS SET TVTS_WLTP = TRUE WHERE TVTS_DATE_PREMIER >= DATESERIAL(2020, 01, 01) AND "
                                           "(TVTS_GENRE = \"VP\" OR TVTS_GENRE = \"CTTE\")"));
    }
};

// The fees declaration keeps no amount of the lines booked to class-6 accounts of its payees,
// except for payees marked "C".
class TMajReinitCpt6DAS2 : public TExecuterDB {
public:
    void Executer() override
    {
        const auto revision = ConnexionDossierEtape(QStringLiteral("DB_MAJ_D_REVISION"), Param());
        QString fichier = Param();
        fichier.replace(QStringLiteral("D_REVISION.MDB"), QStringLiteral("D_COMPTA.MDB"));
        const auto compta = ConnexionDossierEtape(QStringLiteral("DB_MAJ_COMPTA"), fichier);
        // Payees and declarations are in two different bases, so the link between them is made in
        // memory: payee code to account code.
        QHash<int, QString> comptes;
        {
            const auto tiers = ZUBBdd::CreerRequete(*compta, QStringLiteral("SELECT TIER_CODE, CPT_CODE FROM TIERS"), true);
            for (tiers->First(); !tiers->Eof(); tiers->Next())
                comptes.insert(tiers->Fields(0).AsInteger(), tiers->Fields(1).AsString());
        }
        QStringList requetes;
        const auto das2 = ZUBBdd::CreerRequete(*revision, QStringLiteral("SELECT TIER_CODE, TIER_COM FROM DAS2"), true);
        for (das2->First(); !das2->Eof(); das2->Next()) {
            const int tiers = das2->Fields(0).AsInteger();
            // A payee missing from TIERS gives an empty account, which does not begin with 6, and
            // is skipped. An account such as "622600" leads to a reset, "401000" does not.
            if (das2->Fields(1).AsString() == QLatin1String("C") || !comptes.value(tiers).startsWith(u'6'))
                continue;
            // Lines where both LE_CODE and HLE_CODE are 0 keep their amount.
            requetes << QStringLiteral("UPDATE DAS2_DETAIL SET DAS2_D_MT = 0 WHERE (((LE_CODE <> 0) OR (HLE_CODE <> 0)) AND (TIER_CODE = %1))").arg(tiers);
        }
        ExecuterEnBloc(*revision, requetes);
    }
};

// The extra-accounting amount of line WL2 carried into the corporate-tax statement of the review
// base, once: a statement that has the line, or an amount of zero or below, changes nothing.
class TMajExtraComptableWL2 : public TExecuter {
public:
    void Executer() override
    {
        const auto revision = ConnexionDossierEtape(QStringLiteral("DB_MAJ_D_REVISION"), Param());
        // IS_ETAT is selected for its type alone: the column's description can be read even when
        // the query returns no row, which is the case in which the step goes on.
        const auto ligne = ZUBBdd::CreerRequete(*revision, QStringLiteral("SELECT IS_REF, IS_ETAT FROM IMPOT_SOCIETE WHERE IS_REF = \"WL2\""), true);
        if (!ligne->Eof())
            return;
        // A numeric column would keep "2058" of the form's name: refused rather than written short.
        if (StorageKindOf(ligne->Fields(1).DataType()) != TStorageKind::Text)
            throw EGestion(QStringLiteral("La colonne IS_ETAT de IMPOT_SOCIETE (%1) ne peut recevoir le nom d'état \"2058-A\" : "
                                          "la ligne WL2 n'est pas reprise.").arg(Param()));
        QString fichier = Param();
        fichier.replace(QStringLiteral("D_REVISION.MDB"), QStringLiteral("D_COMPTA.MDB"));
        const auto compta = ConnexionDossierEtape(QStringLiteral("DB_MAJ_COMPTA"), fichier);
        const auto extra = ZUBBdd::CreerRequete(*compta, QStringLiteral("SELECT EC_V0 FROM EXTRA_COMPTABLE WHERE EC_CODE = \"BIC_2058A_WL2\""), true);
        // Currency() is zero. A missing row, a null and an amount that is not above zero all end
        // the step without an insert.
        if (extra->Eof() || extra->Fields(0).IsNull() || !(extra->Fields(0).AsCurrency() > Currency()))
            return;
        // The two spaces after "2058-A" are part of the stored value and bring it to eight
        // characters.
        ZUBBdd::ExecuterSQL(*revision, QStringLiteral("INSERT INTO IMPOT_SOCIETE (IS_REF, IS_ETAT, IS_LIB, IS_MT_SAIS) VALUES (\"WL2\", \"2058-A  \", "
                                                      "\"Ligne reprise de l'extracomptable\", %1)")
                                           .arg(ZUBValSQL::Monnaie(extra->Fields(0).AsCurrency())));
    }
};

} // namespace

// The form codes of the vehicle tax, the fees declaration and the business property tax become
// texts ("TV_FEX", "D2_FAIT_LE" ...), the former numbers kept as their text. A key column cannot
// change its type in place on a file, so each table is rebuilt. On the server the schema update
// has already altered those columns in place, values converted, so nothing is left to do there.
class TMajCodesFormulairesTexte : public TExecuterDB {
public:
    void Executer() override
    {
        // Everything below goes through DB, so the step ends without doing anything when it is
        // null.
        if (!DB)
            return;
        // One block: a failure after a table was dropped would leave its rows only in the copy,
        // while the engine goes on and records the version.
        QStringList requetes;
        Reconstruire(requetes, QStringLiteral("TVTS_CERFA"), QStringLiteral("TVTS_CODE"), QStringLiteral("TVTS_TXT"));
        Reconstruire(requetes, QStringLiteral("DAS2_CERFA"), QStringLiteral("DAS2_CODE"), QStringLiteral("DAS2_TXT"));
        Reconstruire(requetes, QStringLiteral("CFE_1447"), QStringLiteral("CFE_CODE"), QStringLiteral("CFE_TEXTE"));
        Reconstruire(requetes, QStringLiteral("CFE_1327"), QStringLiteral("CFE_CODE"), QStringLiteral("CFE_TEXTE"));
        DB->ExecuteBloc(requetes);
    }

private:
    // Adds six statements whose order matters: copy into a TMP_ table, drop the table, create it
    // again with a text key, copy back, drop the copy. CSTR is needed in the first copy only,
    // where 12 becomes "12"; the second reads codes that are already text. A TMP_ table of the
    // same name must not exist beforehand, as its creation would fail and the whole block with it.
    static void Reconstruire(QStringList& Requetes, const QString& Table, const QString& Code, const QString& Texte)
    {
        const QString colonnes = QStringLiteral("%1 TEXT(20) DEFAULT \"\", %2 MEMO DEFAULT \"\"").arg(Code, Texte);
        const QString tampon = QStringLiteral("TMP_") + Table;
        Requetes << QStringLiteral("CREATE TABLE %1 (%2)").arg(tampon, colonnes)
                 << QStringLiteral("INSERT INTO %1 (%2, %3) SELECT CSTR(%2), %3 FROM %4").arg(tampon, Code, Texte, Table)
                 << QStringLiteral("DROP TABLE %1").arg(Table)
                 << QStringLiteral("CREATE TABLE %1 (%2, CONSTRAINT [PrimaryKey] PRIMARY KEY (%3))").arg(Table, colonnes, Code)
                 << QStringLiteral("INSERT INTO %1 (%2, %3) SELECT %2, %3 FROM %4").arg(Table, Code, Texte, tampon)
                 << QStringLiteral("DROP TABLE %1").arg(tampon);
    }
};

// Called inside the call_once of EnregistrerEtapesMiseAJour, and has no guard of its own against
// registering the steps twice.
void EnregistrerMajTVARevision()
{
    EnregistrerEtape<TMajCodesFormulairesTexte>(QStringLiteral("TMajCodesFormulairesTexte"));
    EnregistrerEtape<TMajReinitCpt6DAS2>(QStringLiteral("TMajReinitCpt6DAS2"));
    EnregistrerEtape<TMajTVA2022Ca3>(QStringLiteral("TMajTVA2022Ca3"));
    EnregistrerEtape<TMajTVA2023Ca3>(QStringLiteral("TMajTVA2023Ca3"));
    EnregistrerEtape<TMajJourEcheanceTVA>(QStringLiteral("TMajJourEcheanceTVA"));
    EnregistrerEtape<TRecupererRapprochementTVA>(QStringLiteral("TRecupererRapprochementTVA"));
    EnregistrerEtape<TMajDateRevORITVADecaiss>(QStringLiteral("TMajDateRevORITVADecaiss"));
    EnregistrerEtape<TMajTVS2020>(QStringLiteral("TMajTVS2020"));
    EnregistrerEtape<TMajExtraComptableWL2>(QStringLiteral("TMajExtraComptableWL2"));
}
