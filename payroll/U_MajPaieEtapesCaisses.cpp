// Steps of the early script versions about funds and declarations: the fund lines of the
// establishments, the payment returns, the selections and codes of the annual declaration and the
// journal accounts of the fund returns.
#include "U_MajPaieEtapes.h"
#include "D_BDDPaie.h"
#include "U_MajPaieEtapesOutils.h"

#include "EGestion.h"
#include "SysUtils.h"
#include "TField.h"
#include "U_EtapesMiseAJour.h"
#include "U_ExecuterDB.h"
#include "U_PaieSQL.h"
#include "U_ZUBBdd.h"
#include "U_ZUBDataBase.h"
#include "U_ZUBLog.h"
#include "U_ZUBQuery.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>

namespace {

// The query has to return a RUB_CODE column, whose texts are converted one by one; a text that is
// not an integer becomes 0.
QList<int> Rubriques(const QString& Base, const QString& Requete)
{
    QList<int> rubriques;
    for (const QString& texte : LireColonnePaie(Base, Requete, QStringLiteral("RUB_CODE")))
        rubriques << texte.toInt();
    return rubriques;
}

// Writes through the alias AliasDPaieMaj and not through a connection object, so the calling step
// must first have opened its dossier under that alias. It does not look for an existing line:
// callers delete or count beforehand.
void InsererLigneCaisse(const QString& EtaCode, const QString& TbCode, int Rubrique)
{
    ZUBBdd::ExecuterSQL(AliasDPaieMaj, Format(QStringLiteral("INSERT INTO LIGNE_CAISSE (ETA_CODE, TB_CODE, RUB_CODE) VALUES (%s, %s, %d)"),
                                      {TexteEtape(EtaCode), TexteEtape(TbCode), Rubrique}));
}

// The lines of the commons' fund type #URS_ALSMO replace those of each establishment; an
// establishment that fails is reported and the next one is done.
class TMajRubCaisseALS_MO : public TExecuter {
public:
    void Executer() override
    {
        const auto base = ConnexionDossierEtape(AliasDPaieMaj, Param());
        // Read once, because the same list of rubrics is given to each establishment.
        const QList<int> rubriques = Rubriques(AliasCPaie, QStringLiteral("SELECT RUB_CODE FROM LIGNE_CAISSE WHERE (TB_CODE = \"#URS_ALSMO\")"));
        // The grouping gives one row per establishment. Those without any line of this fund type
        // are not in the result and receive nothing.
        const auto lignes = RequeteEtape(*base, QStringLiteral("SELECT ETA_CODE, TB_CODE FROM LIGNE_CAISSE WHERE (TB_CODE = \"#URS_ALSMO\") "
                                                               "GROUP BY ETA_CODE, TB_CODE"));
        for (lignes->First(); !lignes->Eof(); lignes->Next()) {
            const QString eta = lignes->FieldByName(QStringLiteral("ETA_CODE")).AsString();
            const QString type = lignes->FieldByName(QStringLiteral("TB_CODE")).AsString();
            try {
                // Deleting before inserting makes the establishment's list an exact copy of the
                // commons' list. With 2010 and 2020 in the commons and 2010 and 2030 in the
                // establishment, 2030 disappears and 2020 is added. The try block surrounds a
                // single establishment, so an error ends the work on that one alone.
                ExecuterEtape(*base, Format(QStringLiteral("DELETE FROM LIGNE_CAISSE WHERE (ETA_CODE = %s) AND (TB_CODE = %s)"),
                                            {TexteEtape(eta), TexteEtape(type)}));
                for (const int rubrique : rubriques) InsererLigneCaisse(eta, type, rubrique);
            } catch (const std::exception& e) {
                ZUBLog::Signaler(MessageException(e));
            }
        }
    }
};

// Each rubric of a commons' fund type that an establishment using that type lacks.
class TMajCaisseDossier : public TExecuter {
public:
    void Executer() override
    {
        const auto base = ConnexionDossierEtape(AliasDPaieMaj, Param());
        // In a Jet LIKE pattern a bare # stands for a digit, so the brackets are needed to match
        // the character itself: "#DADSU" is found, "1DADSU" is not. For each type found, the inner
        // query lists the establishments that already have at least one line of it.
        for (const QString& type : LireColonnePaie(AliasCPaie, QStringLiteral("SELECT TB_CODE FROM TYPE_BORDEREAU WHERE (TB_CODE LIKE \"[#]*\")"),
                                                   QStringLiteral("TB_CODE")))
            for (const QString& eta : LireColonnePaie(AliasDPaieMaj, Format(QStringLiteral("SELECT TB_CODE, ETA_CODE FROM LIGNE_CAISSE WHERE (TB_CODE = %s) "
                                                                                   "GROUP BY TB_CODE, ETA_CODE"),
                                                                    {TexteEtape(type)}),
                                                      QStringLiteral("ETA_CODE")))
                AjouterRubriquesCaisse(type, eta);
    }

private:
    // Adds the commons' rubrics of one fund type to one establishment, one by one, and logs each
    // addition. Lines already there are neither changed nor removed, which is the difference from
    // TMajRubCaisseALS_MO.
    static void AjouterRubriquesCaisse(const QString& Type, const QString& Eta)
    {
        for (const int rubrique : Rubriques(AliasCPaie, Format(QStringLiteral("SELECT RUB_CODE FROM LIGNE_CAISSE WHERE (TB_CODE = %s)"), {TexteEtape(Type)}))) {
            // The count does not filter on the fund type: a rubric that the establishment already
            // carries under another fund is left there and not added a second time under this one.
            if (ZUBBdd::CompterNbEnregRequete(AliasDPaieMaj, Format(QStringLiteral("SELECT RUB_CODE FROM LIGNE_CAISSE WHERE (RUB_CODE = %d) AND (ETA_CODE = %s)"),
                                                            {rubrique, TexteEtape(Eta)})) > 0)
                continue;
            InsererLigneCaisse(Eta, Type, rubrique);
            ZUBLog::Signaler(Format(QStringLiteral("Ajout de rubrique de caisse : %s, %s, %d"), {Eta, Type, rubrique}));
        }
    }
};

// Ties existing data to the declaration codes. For each declaration it fills the selections when
// there are none, writes the code into the detail tables for recipient type "D", and replaces the
// provisional codes of the commons' generations with the real one.
class TMajDadsCode : public TExecuter {
public:
    void Executer() override
    {
        const auto base = ConnexionDossierEtape(AliasDPaieMaj, Param());
        QString cabinet, dossier;
        // The commons are shared by the firm's dossiers, so firm, dossier and year are needed
        // below to reach only the generations that belong to this base.
        ExtraireCodesCabinetDossier(Param(), cabinet, dossier);
        const int millesime = MillesimeEtape(Param());
        const auto declarations = RequeteEtape(*base, QStringLiteral("SELECT DADS_CODE, DADS_TYPE_DEST, DADS_NAT_DECL FROM DADS_GENERATION ORDER BY DADS_CODE"));
        for (declarations->First(); !declarations->Eof(); declarations->Next()) {
            const int code = declarations->FieldByName(QStringLiteral("DADS_CODE")).AsInteger();
            // The same argument is used three times through %0:d. The union is empty only when
            // none of the three selection tables knows the code; a single row in one of them is
            // enough to leave the existing selections as they are.
            if (RequeteEtape(*base, Format(QStringLiteral("SELECT DADS_CODE FROM DADS_GEN_ACTIVITE WHERE (DADS_CODE = %0:d) UNION "
                                                          "SELECT DADS_CODE FROM DADS_GEN_ETABLISSEMENT WHERE (DADS_CODE = %0:d) UNION "
                                                          "SELECT DADS_CODE FROM DADS_GEN_HONORAIRE WHERE (DADS_CODE = %0:d)"),
                                           {code}))
                    ->Eof())
                InsererGenDads(*base, code);
            // These updates have no WHERE and rewrite the whole table. If several declarations are
            // of type "D", the last one in DADS_CODE order gives its code to the rows.
            if (declarations->FieldByName(QStringLiteral("DADS_TYPE_DEST")).AsString() == QLatin1String("D"))
                for (const char* table : {"OPS_ACTIVITE", "BONIFICATION", "MONTANT_ISOLE", "MONTANT_HONORAIRE"})
                    ExecuterEtape(*base, Format(QStringLiteral("UPDATE %s SET DADS_CODE = %d"), {QLatin1String(table), code}));
            // -1 and -2 are the provisional codes that TMajDADSCodeC_PAIE writes, so generations
            // whose code is still null are not matched here. Once replaced, a provisional code is
            // gone: with declarations 3 and 5, neither of nature "04", 3 takes the rows at -1 and
            // 5 finds none left.
            const int sansCode = declarations->FieldByName(QStringLiteral("DADS_NAT_DECL")).AsString() == QLatin1String("04") ? -2 : -1;
            ZUBBdd::ExecuterSQL(AliasCPaie, Format(QStringLiteral("UPDATE GENERATION_DADSU SET GD_DADS_CODE = %d WHERE (GD_DADS_CODE = %d) "
                                                             "AND (CAB_CODE = %s) AND (DOS_CODE = %s) AND (GD_MILLESIME = %d)"),
                                              {code, sansCode, TexteEtape(cabinet), TexteEtape(dossier), millesime}));
        }
    }

private:
    // The selections of a declaration filled from the rows not excluded from declarations. Every
    // code is written as a quoted literal: establishment codes are texts.
    static void InsererGenDads(TZUBDataBase& Base, int Code)
    {
        // Table and column names are built from each pair. ACTIVITE with ACT reads ACT_CODE where
        // ACT_DADSU_EXCLURE is false and inserts into DADS_GEN_ACTIVITE (DADS_CODE, ACT_CODE). A
        // new pair works only if its tables follow the same naming.
        for (const auto& [table, prefixe] : {std::pair{"ACTIVITE", "ACT"}, std::pair{"ETABLISSEMENT", "ETA"}, std::pair{"HONORAIRE", "HN"}}) {
            const QString t = QLatin1String(table), p = QLatin1String(prefixe);
            for (const QString& valeur : LireColonnePaie(Base.DatabaseName(), Format(QStringLiteral("SELECT %s_CODE FROM %s WHERE %s_DADSU_EXCLURE = FALSE"), {p, t, p}),
                                                         p + QStringLiteral("_CODE")))
                ExecuterEtape(Base, Format(QStringLiteral("INSERT INTO DADS_GEN_%s (DADS_CODE, %s_CODE) VALUES (%d, %s)"),
                                           {t, p, Code, TexteEtape(valeur)}));
        }
    }
};

// Generations of the payroll commons without declaration code get -1, or -2 for nature "04".
class TMajDADSCodeC_PAIE : public TExecuter {
public:
    void Executer() override
    {
        // Opened on the path being upgraded under an alias of its own, separate from AliasCPaie,
        // which the dossier steps use for the firm's commons.
        const auto base = ConnexionFichierEtape(QStringLiteral("DB_MAJ_C_PAIE"), Param());
        // The two updates cover separate natures, so their order does not matter, and the null
        // test keeps codes already assigned. A row whose nature is null satisfies neither
        // comparison and keeps its null code.
        ExecuterEtape(*base, QStringLiteral("UPDATE GENERATION_DADSU SET GD_DADS_CODE = -1 WHERE (GD_NAT_DECL <> \"04\") AND (GD_DADS_CODE IS NULL)"));
        ExecuterEtape(*base, QStringLiteral("UPDATE GENERATION_DADSU SET GD_DADS_CODE = -2 WHERE (GD_NAT_DECL = \"04\") AND (GD_DADS_CODE IS NULL)"));
    }
};

// The taxes of each establishment copied into the declarations that have none.
class TMajDadsTaxeEtab : public TExecuter {
public:
    void Executer() override
    {
        const auto base = ConnexionDossierEtape(AliasDPaieMaj, Param());
        for (const QString& code : LireColonnePaie(AliasDPaieMaj, QStringLiteral("SELECT DADS_CODE FROM DADS_GENERATION"), QStringLiteral("DADS_CODE"))) {
            // One tax row is enough for the whole declaration to be skipped, so amounts already
            // entered are not overwritten and a second run adds nothing for it.
            if (ZUBBdd::CompterNbEnregRequete(*base, Format(QStringLiteral("SELECT DADS_CODE FROM DADS_TAXE_ETABLISSEMENT WHERE (DADS_CODE = %s)"), {code})) > 0)
                continue;
            const auto etabs = RequeteEtape(*base, QStringLiteral("SELECT ETA_CODE, ETA_CODE_TAXE_APP, ETA_CODE_FMT_PROF, ETA_TA_CHOIX, ETA_FC_CHOIX, "
                                                                  "ETA_TA_MTT, ETA_FC_CDD_MTT, ETA_FC_MTT FROM ETABLISSEMENT"));
            for (etabs->First(); !etabs->Eof(); etabs->Next()) {
                // Both helpers read the row on which etabs stands at the time of the call, so they
                // have to be called before Next. They return text ready to be put in the
                // statement, which is why the amounts use %s while the two choices, passed as
                // integers, use %d.
                const auto texte = [&etabs](const char* Champ) { return TexteEtape(etabs->FieldByName(QLatin1String(Champ)).AsString()); };
                const auto montant = [&etabs](const char* Champ) { return MontantEtape(etabs->FieldByName(QLatin1String(Champ)).AsCurrency()); };
                ExecuterEtape(*base, Format(QStringLiteral("INSERT INTO DADS_TAXE_ETABLISSEMENT (DADS_CODE, ETA_CODE, DTE_CODE_TAXE_APP, DTE_CODE_FMT_PROF, "
                                                           "DTE_TA_CHOIX, DTE_FC_CHOIX, DTE_TA_MTT, DTE_FC_CDD_MTT, DTE_FC_MTT) "
                                                           "VALUES (%s, %s, %s, %s, %d, %d, %s, %s, %s)"),
                                            {code, texte("ETA_CODE"), texte("ETA_CODE_TAXE_APP"), texte("ETA_CODE_FMT_PROF"),
                                             etabs->FieldByName(QStringLiteral("ETA_TA_CHOIX")).AsInteger(),
                                             etabs->FieldByName(QStringLiteral("ETA_FC_CHOIX")).AsInteger(), montant("ETA_TA_MTT"),
                                             montant("ETA_FC_CDD_MTT"), montant("ETA_FC_MTT")}));
            }
        }
    }
};

// The tax and social details of employments left out of a declaration's selections.
class TMajNettoyageDFS : public TExecuter {
public:
    void Executer() override
    {
        const auto base = ConnexionDossierEtape(AliasDPaieMaj, Param());
        // Read once for all the declarations; First in the inner loop takes the cursor back to the
        // start for each of them.
        const auto activites = RequeteEtape(*base, QStringLiteral("SELECT ACT_CODE, ETA_CODE FROM ACTIVITE ORDER BY ETA_CODE, ACT_CODE"));
        for (const QString& code : LireColonnePaie(AliasDPaieMaj, QStringLiteral("SELECT DADS_CODE FROM DADS_GENERATION"), QStringLiteral("DADS_CODE"))) {
            const QStringList listeEtabs = LireColonnePaie(AliasDPaieMaj, Format(QStringLiteral("SELECT ETA_CODE FROM DADS_GEN_ETABLISSEMENT WHERE (DADS_CODE = %s)"), {code}),
                                                           QStringLiteral("ETA_CODE"));
            // The two selections are turned into sets because they are looked up once per
            // employment, for each declaration.
            const QSet<QString> etabs(listeEtabs.begin(), listeEtabs.end());
            const QStringList liste = LireColonnePaie(AliasDPaieMaj, Format(QStringLiteral("SELECT ACT_CODE FROM DADS_GEN_ACTIVITE WHERE (DADS_CODE = %s)"), {code}),
                                                      QStringLiteral("ACT_CODE"));
            const QSet<QString> acts(liste.begin(), liste.end());
            for (activites->First(); !activites->Eof(); activites->Next()) {
                const QString act = activites->FieldByName(QStringLiteral("ACT_CODE")).AsString();
                // An employment keeps its details only if it is selected and its establishment is
                // selected too. If a declaration selects establishment A and employment 12, then
                // 12 in A is kept, while 13 in A or an employment of B loses its row. A
                // declaration without selections loses the details of each employment listed in
                // ACTIVITE.
                if (etabs.contains(activites->FieldByName(QStringLiteral("ETA_CODE")).AsString()) && acts.contains(act)) continue;
                ExecuterEtape(*base, Format(QStringLiteral("DELETE * FROM DADS_FISCALE_SOCIALE WHERE ((DADS_CODE = %s) AND (ACT_CODE = %s))"), {code, act}));
            }
        }
    }
};

// The 2011 split of the MORNAY pension and D&O welfare returns.
class TMajMornayDossier : public TExecuter {
public:
    void Executer() override
    {
        // The split concerns the 2011 base alone; for another year the step ends before opening a
        // connection.
        if (MillesimeEtape(Param()) != 2011) return;
        auto base = ConnexionDossierEtape(AliasDPaieMaj, Param());
        // Either number shows that the split has already been made. Stopping here also prevents
        // the label prefix added at the end from being written twice.
        if (!RequeteEtape(*base, QStringLiteral("SELECT ETA_CODE, BDX_CODE FROM BORDEREAUX WHERE ((BDX_NUM_AGR = \"H023\") OR (BDX_NUM_AGR = \"H025\"))"))->Eof())
            return;
        // The renaming must come before the copies. The former G023 returns become H023 and then
        // serve as the source of the new G023 returns; in the opposite order the new ones would be
        // renamed as well.
        ExecuterEtape(*base, QStringLiteral("UPDATE BORDEREAUX SET BDX_NUM_AGR = \"H023\" WHERE ((BDX_NUM_AGR = \"G023\") AND (TB_CODE <> \"#DADSU\"))"));
        // Done before the copies, so the lines added afterwards come from the commons and need no
        // check against them.
        SupprimerLignesHorsCommun(*base);
        // The two calls work in opposite directions. Here the source is the renamed H023 and the
        // copy takes back G023, whereas below the source G025 keeps its number and the copy
        // receives H025.
        Copier(*base, QStringLiteral("H023"), QStringLiteral("MORNAY_RT"), QStringLiteral("G023"), QStringLiteral("#MORNAY_RT"), QStringLiteral("MORNAY retraite"));
        Copier(*base, QStringLiteral("G025"), QStringLiteral("DO_PREV"), QStringLiteral("H025"), QStringLiteral("#DO_PREV"),
               QStringLiteral("D&O IPRIAC/CARCEPT prévoyance"));
        // Read after the copies, so that it finds both the renamed H023 returns and the new H025
        // ones. Each becomes type "I" and has its label prefixed: "D&O IPRIAC/CARCEPT prévoyance"
        // becomes "Prevoyance D&O IPRIAC/CARCEPT prévoyance".
        const auto prevoyance = RequeteEtape(*base, QStringLiteral("SELECT * FROM BORDEREAUX WHERE ((BDX_NUM_AGR = \"H023\") OR (BDX_NUM_AGR = \"H025\")) "
                                                                   "AND (TB_CODE <> \"#DADSU\")"));
        for (prevoyance->First(); !prevoyance->Eof(); prevoyance->Next())
            ExecuterEtape(*base, Format(QStringLiteral("UPDATE BORDEREAUX SET BDX_TYPE = \"I\", BDX_LIB = %s WHERE (BDX_CODE = %s) and (ETA_CODE = %s)"),
                                        {TexteEtape(QStringLiteral("Prevoyance ") + prevoyance->FieldByName(QStringLiteral("BDX_LIB")).AsString()),
                                         TexteEtape(prevoyance->FieldByName(QStringLiteral("BDX_CODE")).AsString()),
                                         TexteEtape(prevoyance->FieldByName(QStringLiteral("ETA_CODE")).AsString())}));
    }

private:
    static void SupprimerLignesHorsCommun(TZUBDataBase& Base)
    {
        const auto lignes = RequeteEtape(Base, QStringLiteral("SELECT * FROM LIGNE_CAISSE"));
        // The deletions are collected first and run after the walk, so that LIGNE_CAISSE does not
        // lose rows under the cursor reading it.
        QStringList suppressions;
        for (lignes->First(); !lignes->Eof(); lignes->Next()) {
            const QString type = lignes->FieldByName(QStringLiteral("TB_CODE")).AsString();
            const int rubrique = lignes->FieldByName(QStringLiteral("RUB_CODE")).AsInteger();
            // The commons must hold the exact pair of type and rubric. A line whose fund type is
            // unknown there is therefore removed, whatever its rubric.
            if (ZUBBdd::CompterNbEnregRequete(AliasCPaie, Format(QStringLiteral("SELECT RUB_CODE FROM LIGNE_CAISSE WHERE ((TB_CODE = %s) AND (RUB_CODE = %d))"),
                                                            {TexteEtape(type), rubrique})) > 0)
                continue;
            suppressions << Format(QStringLiteral("DELETE FROM LIGNE_CAISSE WHERE (TB_CODE = %s) and (ETA_CODE = %s) and (RUB_CODE = %d)"),
                                   {TexteEtape(type), TexteEtape(lignes->FieldByName(QStringLiteral("ETA_CODE")).AsString()), rubrique});
        }
        for (const QString& suppression : suppressions) ExecuterEtape(Base, suppression);
    }

    // Gives each return numbered AgrSource a sibling with the new code, number, type and label,
    // then completes the fund lines of its establishment. Annual declaration returns (#DADSU) are
    // left out.
    static void Copier(TZUBDataBase& Base, const QString& AgrSource, const QString& Code, const QString& Agr, const QString& Type, const QString& Libelle)
    {
        const auto sources = RequeteEtape(Base, Format(QStringLiteral("SELECT BDX_CODE, ETA_CODE FROM BORDEREAUX WHERE ((BDX_NUM_AGR = %s) AND "
                                                                      "(TB_CODE <> \"#DADSU\")) GROUP BY BDX_CODE, ETA_CODE"),
                                                       {TexteEtape(AgrSource)}));
        // The sources are listed in full before anything is copied, because the copies are
        // inserted into the very table being read.
        QList<std::pair<QString, QString>> retours;
        for (sources->First(); !sources->Eof(); sources->Next())
            retours.append({sources->FieldByName(QStringLiteral("BDX_CODE")).AsString(), sources->FieldByName(QStringLiteral("ETA_CODE")).AsString()});
        for (const auto& retour : retours) {
            CopierBordereau(Base, Code, Agr, Type, Libelle, retour.first, retour.second);
            // Runs even when CopierBordereau has added nothing because the code was taken; that
            // does no harm, as only absent lines are inserted.
            AjouterLignesCaisse(Type, retour.second);
        }
    }

    // A copy of the return (establishment, source) under the new code, unless one exists.
    static void CopierBordereau(TZUBDataBase& Base, const QString& Code, const QString& Agr, const QString& Type, const QString& Libelle,
                                const QString& Source, const QString& Eta)
    {
        const QString existe = QStringLiteral("SELECT BDX_CODE FROM BORDEREAUX WHERE (ETA_CODE = %1) AND (BDX_CODE = %2)");
        // A source that no longer exists is passed over silently, whereas a target code already in
        // use is logged and the existing return is left as it is.
        if (ZUBBdd::CompterNbEnregRequete(Base, existe.arg(TexteEtape(Eta), TexteEtape(Source))) == 0) return;
        if (ZUBBdd::CompterNbEnregRequete(Base, existe.arg(TexteEtape(Eta), TexteEtape(Code))) > 0) {
            ZUBLog::Signaler(Format(QStringLiteral("Le bordereau \"%s\" existe déjà pour l'etablissement \"%s\""), {Code, Eta}));
            return;
        }
        // The filter designates the source row through the alias B; the pairs after it give the
        // four columns whose values differ from the source.
        CopierLignesEtape(Base, QStringLiteral("BORDEREAUX"), QStringLiteral("B"),
                          QStringLiteral("(B.ETA_CODE = %1) AND (B.BDX_CODE = %2)").arg(TexteEtape(Eta), TexteEtape(Source)),
                          {{QStringLiteral("BDX_CODE"), TexteEtape(Code.trimmed())}, {QStringLiteral("BDX_NUM_AGR"), TexteEtape(Agr.trimmed())},
                           {QStringLiteral("TB_CODE"), TexteEtape(Type.trimmed())}, {QStringLiteral("BDX_LIB"), TexteEtape(Libelle.trimmed())}});
    }

    static void AjouterLignesCaisse(const QString& Type, const QString& Eta)
    {
        // Unlike the check in TMajCaisseDossier, this one includes the fund type: a rubric present
        // under another fund of the same establishment is still added under this one.
        for (const int rubrique : Rubriques(AliasCPaie, Format(QStringLiteral("SELECT TB_CODE, RUB_CODE FROM LIGNE_CAISSE WHERE (TB_CODE = %s)"), {TexteEtape(Type)})))
            if (ZUBBdd::CompterNbEnregRequete(AliasDPaieMaj, Format(QStringLiteral("SELECT RUB_CODE FROM LIGNE_CAISSE WHERE (ETA_CODE = %s) AND (TB_CODE = %s) "
                                                                           "AND (RUB_CODE = %d)"),
                                                            {TexteEtape(Eta), TexteEtape(Type), rubrique})) == 0)
                InsererLigneCaisse(Eta, Type, rubrique);
    }
};

// The URSSAF returns whose SIRET changed take the fund's new identity. The base is opened like
// every other step's, so a refused opening is an error of this step, never the end of the program.
class TMajURSSAFDossier : public TExecuter {
public:
    void Executer() override
    {
        // Maps each former SIRET to the current one. LU_ANC_SIRET may hold several numbers, one
        // per line, with either kind of line ending; blank lines are skipped and spaces trimmed.
        // If two funds list the same former number, the one read last is kept.
        QHash<QString, QString> nouveaux;
        const auto listes = ZUBBdd::CreerRequete(AliasCPaieMT, QStringLiteral("SELECT * FROM LISTE_URSSAF WHERE (LU_ANC_SIRET <> \"\")"), true);
        for (listes->First(); !listes->Eof(); listes->Next())
            for (const QString& ancien : listes->FieldByName(QStringLiteral("LU_ANC_SIRET")).AsString().split(QRegularExpression(QStringLiteral("[\r\n]+")), Qt::SkipEmptyParts))
                nouveaux.insert(ancien.trimmed(), listes->FieldByName(QStringLiteral("LU_SIRET")).AsString());
        // Bases of 2012 and earlier keep the former identity of the funds.
        if (MillesimeEtape(Param()) <= 2012) return;
        const auto base = ConnexionFichierEtape(AliasDPaieMaj, Param());
        const auto retours = RequeteEtape(*base, QStringLiteral("SELECT * FROM BORDEREAUX WHERE (BDX_TYPE = \"U\")"));
        QStringList miseAJour;
        for (retours->First(); !retours->Eof(); retours->Next()) {
            // A SIRET is the nine digits of the SIREN followed by the five of the NIC, so joining
            // the two columns gives the key of the map. A return whose number is not a former one
            // is left alone.
            const QString ancien = retours->FieldByName(QStringLiteral("BDX_SIREN")).AsString() + retours->FieldByName(QStringLiteral("BDX_NIC")).AsString();
            if (!nouveaux.contains(ancien)) continue;
            // The map gives only the number, so the fund's row is read again for its name, address
            // and payer number.
            const auto caisse = ZUBBdd::CreerRequete(AliasCPaieMT, Format(QStringLiteral("SELECT * FROM LISTE_URSSAF WHERE (LU_SIRET = %s)"), {TexteEtape(nouveaux.value(ancien))}), true);
            if (caisse->Eof()) continue;
            const auto champ = [&caisse](const char* Nom) { return TexteEtape(caisse->FieldByName(QLatin1String(Nom)).AsString()); };
            const QString siret = caisse->FieldByName(QStringLiteral("LU_SIRET")).AsString();
            // The current SIRET is cut back into its two columns: "12345678900012" gives
            // "123456789" and "00012". The WHERE uses the former number without the establishment,
            // so one statement covers the returns that share it; the identical statements built
            // for the others then find nothing to change.
            miseAJour << Format(QStringLiteral("UPDATE BORDEREAUX SET BDX_LIB = %s, BDX_ADR1 = %s, BDX_ADR2 = %s, BDX_CP = %s, BDX_VILLE = %s, BDX_SIREN = %s, "
                                               "BDX_NIC = %s, BDX_NUM_PAYEUR = %s WHERE (BDX_SIREN = %s) AND (BDX_NIC = %s)"),
                                {champ("LU_LIB"), champ("LU_ADRESSE_1"), champ("LU_ADRESSE_2"), champ("LU_CP"), champ("LU_VILLE"),
                                 TexteEtape(siret.left(9)), TexteEtape(siret.mid(9, 5)), champ("LU_NNE"), TexteEtape(ancien.left(9)),
                                 TexteEtape(ancien.mid(9, 5))});
        }
        // Run once the list is complete, so that BORDEREAUX is not modified while its returns are
        // being read.
        for (const QString& requete : miseAJour) ExecuterEtape(*base, requete);
    }
};

// The DUCS journal accounts left empty are marked "#", to be chosen.
class TMajTrfComptable : public TExecuter {
public:
    void Executer() override
    {
        const auto base = ConnexionFichierEtape(QStringLiteral("DB_MAJ_C_PAIE"), Param());
        // Both salary accounts must be empty: a row with only the debit or only the credit filled
        // in is left as it is. BETWEEN includes its bounds, so 2010 and 2099 are marked, while the
        // last test leaves 9950 out and begins at 9951.
        ExecuterEtape(*base, QStringLiteral("UPDATE PARAM_OD_DUCS SET POD_SAL_DEB = \"#\", POD_SAL_CRE = \"#\" WHERE ((POD_SAL_DEB = \"\" OR POD_SAL_DEB IS NULL) "
                                            "AND (POD_SAL_CRE = \"\" OR POD_SAL_CRE IS NULL) AND ((RUB_CODE BETWEEN 2010 AND 2099) OR "
                                            "(RUB_CODE BETWEEN 5000 AND 5079) OR (RUB_CODE BETWEEN 5100 AND 5199) OR (RUB_CODE BETWEEN 7000 AND 8179) OR "
                                            "(RUB_CODE BETWEEN 9000 AND 9009) OR (RUB_CODE BETWEEN 9040 AND 9049) OR (RUB_CODE > 9950)))"));
        // The five groups taken together: every rubric outside 2100-4999, 5080-5081, 5200-5202,
        // 5220 and 5222-5224.
        ExecuterEtape(*base, QStringLiteral("UPDATE PARAM_OD_DUCS SET POD_CHG_DEB = \"#\", POD_CHG_CRE = \"#\" WHERE ((POD_CHG_DEB = \"\" OR POD_CHG_DEB IS NULL) "
                                            "AND (POD_CHG_CRE = \"\" OR POD_CHG_CRE IS NULL) AND ((RUB_CODE < 2100) OR (RUB_CODE >= 5000)) AND "
                                            "((RUB_CODE <= 5079) OR (RUB_CODE >= 5082)) AND ((RUB_CODE <= 5199) OR (RUB_CODE >= 5203)) AND "
                                            "((RUB_CODE <= 5219) OR (RUB_CODE = 5221) OR (RUB_CODE > 5224)))"));
    }
};

} // namespace

// The upgrade scripts refer to steps by these texts, so a text must stay as it is even if its
// class is renamed. A new step of this file has to be added here to be found.
void EnregistrerEtapesPaieCaisses()
{
    EnregistrerEtape<TMajRubCaisseALS_MO>(QStringLiteral("TMajRubCaisseALS_MO"));
    EnregistrerEtape<TMajDadsCode>(QStringLiteral("TMajDadsCode"));
    EnregistrerEtape<TMajDadsTaxeEtab>(QStringLiteral("TMajDadsTaxeEtab"));
    EnregistrerEtape<TMajDADSCodeC_PAIE>(QStringLiteral("TMajDADSCodeC_PAIE"));
    EnregistrerEtape<TMajCaisseDossier>(QStringLiteral("TMajCaisseDossier"));
    EnregistrerEtape<TMajNettoyageDFS>(QStringLiteral("TMajNettoyageDFS"));
    EnregistrerEtape<TMajMornayDossier>(QStringLiteral("TMajMornayDossier"));
    EnregistrerEtape<TMajTrfComptable>(QStringLiteral("TMajTrfComptable"));
    EnregistrerEtape<TMajURSSAFDossier>(QStringLiteral("TMajURSSAFDossier"));
}
