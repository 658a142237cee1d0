/*
 * These steps bring the form selections stored in INFOS_MODELE up to date, year by year. Each
 * creates a TModeles, which holds the connection to the dossier's accounting base and offers the
 * shared operations: find the models using a form, then add, replace, delete or relabel rows. A
 * selection is one text with its code first and its position in the fifth field; Ligne writes it,
 * Code and Position read it back. Labels are looked up again in the ETAT table whenever a row is
 * written. Some steps look for forms that an earlier one adds, so they are meant to follow in
 * order of year.
 */
#include "U_MajModelesSelection.h"

#include "EGestion.h"
#include "SysUtils.h"
#include "TField.h"
#include "U_EtapesMiseAJour.h"
#include "U_ExecuterDB.h"
#include "U_ZUBBdd.h"
#include "U_ZUBDataBase.h"
#include "U_ZUBQuery.h"
#include "U_ZUBValSQL.h"

namespace {

// The order is the one in which TMajModel2013 numbers the forms, so the list must not be sorted:
// OGBIC03_DET10 is seventh, between DET2 and DET3.
const char* const FormulairesBIC = "OGBIC00,OGBIC01,OGBIC02,OGBIC03,OGBIC03_DET1,OGBIC03_DET2,OGBIC03_DET10,OGBIC03_DET3,OGBIC03_DET4,"
                                   "OGBIC03_DET5,OGBIC03_DET6,OGBIC03_DET7,OGBIC03_DET8,OGBIC03_DET9,OGBIC04,OGBIC05";
// OGBA03_DET1 comes twice: the association's list printed it twice.
const char* const FormulairesAGR = "OGBA00,OGBA01,OGBA02,OGBA03,OGBA03_DET1,OGBA03_DET2,OGBA03_DET10,OGBA03_DET3,OGBA03_DET4,OGBA03_DET5,"
                                   "OGBA03_DET6,OGBA03_DET7,OGBA03_DET8,OGBA03_DET9,OGBA04,OGBA05,OGBA06,OGBA06_DET1,OGBA06_DET3,"
                                   "OGBA06_DET2,OGBA07,OGBA03_DET1";
// Serves three reference plans, BNC, BNA and NOT. Here the details belong to OGBNC05, not to form
// 03 as in the other two lists.
const char* const FormulairesBNC = "OGBNC00,OGBNC01,OGBNC02,OGBNC03,OGBNC04,OGBNC05,OGBNC05_DET1,OGBNC05_DET2,OGBNC05_DET10,OGBNC05_DET3,"
                                   "OGBNC05_DET4,OGBNC05_DET5,OGBNC05_DET6,OGBNC05_DET7,OGBNC05_DET8,OGBNC05_DET9,OGBNC06,OGBNC07,OGBNC08";

// The dossier's selection rows and the operations every member of the family uses.
class TModeles {
public:
    // The connection is opened once and lives as long as the object, so all the operations of a
    // step share it.
    explicit TModeles(const QString& Param) : FBase(ConnexionDossierCompta(Param)) {}

    TZUBDataBase& Base() { return *FBase; }
    void Executer(const QString& Requete) { ZUBBdd::ExecuterSQL(*FBase, Requete); }

    // The label comes from the forms base, not from the dossier. A code missing from ETAT gives
    // "?", so its row is still written.
    static QString Libelle(const QString& Code)
    {
        const auto etat = ZUBBdd::CreerRequete(QStringLiteral("DB_C_PLAQMT"),
                                               QStringLiteral("SELECT ETA_LIB FROM ETAT WHERE (ETA_CODE = %1)").arg(ZUBValSQLJet::Texte(Code)),
                                               true);
        return etat->Eof() ? QStringLiteral("?") : etat->Fields(0).AsString();
    }

    // Reads the fifth field: "SELECTION=C2072C5;Libellé;-1;-1;7;;Vrai;;;Vrai" gives 7. A missing
    // or empty field counts as 0. The count relies on the label holding no semicolon.
    static int Position(const QString& Ligne)
    {
        const QString champ = Ligne.section(u';', 4, 4);
        return champ.isEmpty() ? 0 : StrToInt(champ);
    }

    // Takes what lies between the = and the first semicolon, so the row
    // "SELECTION=C2072C5;Libellé;-1" gives C2072C5.
    static QString Code(const QString& Ligne) { return Ligne.section(u';', 0, 0).section(u'=', 1); }

    // Code and Position must be able to read back what is built here, so a change to the field
    // order has to be made in all three.
    static QString Ligne(const QString& Code, int Position)
    {
        return QStringLiteral("SELECTION=%1;%2;-1;-1;%3;;Vrai;;;Vrai").arg(Code, Libelle(Code), QString::number(Position));
    }

    // The position of the model's most recently added selection row, 0 without one.
    int DernierePosition(int Modele)
    {
        // The highest IM_CODE designates the row, not the highest position. If row 40 has position
        // 5 and row 41 has position 2, the result is 2.
        const auto max = ZUBBdd::CreerRequete(
            *FBase, QStringLiteral("SELECT MAX(IM_CODE) AS NB FROM INFOS_MODELE WHERE (MOD_CODE = %1) AND (IM_INFO LIKE \"SELECTION=*\")").arg(Modele),
            true);
        // MAX over no row still returns one row, holding NULL, so testing Eof alone would not
        // detect a model without selections.
        if (max->Eof() || max->Fields(0).IsNull())
            return 0;
        const auto ligne = ZUBBdd::CreerRequete(
            *FBase, QStringLiteral("SELECT IM_INFO FROM INFOS_MODELE WHERE (IM_CODE = %1)").arg(max->Fields(0).AsInteger()), true);
        return ligne->Eof() ? 0 : Position(ligne->Fields(0).AsString());
    }

    // Motif is a prefix, as the * is added here: OG finds OGBIC00 as well as OGBA01. DISTINCT
    // returns a model once however many rows match, so callers do not process it twice.
    QList<int> Modeles(const QString& Motif)
    {
        QList<int> modeles;
        const auto requete = ZUBBdd::CreerRequete(
            *FBase, QStringLiteral("SELECT DISTINCT MOD_CODE FROM INFOS_MODELE WHERE (IM_INFO LIKE \"SELECTION=%1*\")").arg(Motif), true);
        for (requete->First(); !requete->Eof(); requete->Next())
            modeles << requete->Fields(0).AsInteger();
        return modeles;
    }

    // An update keeps the IM_CODE, so the row keeps its rank and DernierePosition still picks the
    // same last row.
    void Reecrire(int ImCode, const QString& Code, int Position)
    {
        Executer(QStringLiteral("UPDATE INFOS_MODELE SET IM_INFO = %1 WHERE IM_CODE = %2").arg(ZUBValSQLJet::Texte(Ligne(Code, Position)), QString::number(ImCode)));
    }

    // The last position is queried again at each call, so successive additions follow one another.
    // A model without selection rows starts at 1.
    void Ajouter(int Modele, const QString& Code)
    {
        Executer(QStringLiteral("INSERT INTO INFOS_MODELE (MOD_CODE, IM_INFO) VALUES (%1, %2)")
                     .arg(QString::number(Modele), ZUBValSQLJet::Texte(Ligne(Code, DernierePosition(Modele) + 1))));
    }

    // Every row matching the query rewritten with its own code's current label, at its place.
    void RafraichirLignes(const QString& Requete)
    {
        // The rows are collected before any update, so the loop does not walk through a result
        // that its own writes are changing.
        QList<std::pair<int, QString>> lignes;
        const auto requete = ZUBBdd::CreerRequete(*FBase, Requete, true);
        for (requete->First(); !requete->Eof(); requete->Next())
            lignes.append({requete->FieldByName(QStringLiteral("IM_CODE")).AsInteger(), requete->FieldByName(QStringLiteral("IM_INFO")).AsString()});
        // Code and position survive, but the whole text is rebuilt by Ligne: the fields after the
        // label, apart from the position, return to its fixed values.
        for (const auto& [imCode, info] : lignes)
            Reecrire(imCode, Code(info), Position(info));
    }

    // The semicolon after the code makes the match exact: C2065TER does not touch C2065TER1. That
    // is why RafraichirSerie calls this once per code.
    void RafraichirLibelle(const QString& Code)
    {
        RafraichirLignes(QStringLiteral("SELECT * FROM INFOS_MODELE WHERE (IM_INFO LIKE \"SELECTION=%1;*\")").arg(Code));
    }

    // The series "<Base>", "<Base>1" to "<Base>16" and "<Base>_MERE".
    void RafraichirSerie(const QString& Racine)
    {
        RafraichirLibelle(Racine);
        for (int i = 1; i <= 16; ++i)
            RafraichirLibelle(Racine + QString::number(i));
        RafraichirLibelle(Racine + QStringLiteral("_MERE"));
    }

    // In each model holding Ancien, its first Ancien row becomes Nouveau at the same place, and
    // Ajout is added after the model's last form.
    void Remplacer(const QString& Ancien, const QString& Nouveau, const QString& Ajout)
    {
        // Ancien is matched as a prefix. Further rows of the model that start with it keep their
        // old code, as only the one with the lowest IM_CODE is rewritten.
        for (const int modele : Modeles(Ancien)) {
            const auto ligne = ZUBBdd::CreerRequete(
                *FBase,
                QStringLiteral("SELECT * FROM INFOS_MODELE WHERE (MOD_CODE = %1) AND (IM_INFO LIKE \"SELECTION=%2*\") ORDER BY IM_CODE")
                    .arg(QString::number(modele), Ancien),
                true);
            if (!ligne->Eof())
                Reecrire(ligne->FieldByName(QStringLiteral("IM_CODE")).AsInteger(), Nouveau,
                         Position(ligne->FieldByName(QStringLiteral("IM_INFO")).AsString()));
            Ajouter(modele, Ajout);
        }
    }

    // Unlike Modeles, no * is added here. The caller must supply it, since a pattern ending at the
    // code would not match a text that goes on with a label and other fields.
    void Supprimer(const QString& Motif)
    {
        Executer(QStringLiteral("DELETE FROM INFOS_MODELE WHERE (IM_INFO LIKE \"SELECTION=%1\")").arg(Motif));
    }

private:
    std::unique_ptr<TZUBDataBase> FBase;
};

class TMajModel2013 : public TExecuter {
public:
    void Executer() override
    {
        TModeles m(Param());
        const QStringList formulaires = FormulairesAssociation();
        // The models must be listed before the deletion, as no OG row is left afterwards to show
        // which ones had association forms.
        const QList<int> modeles = m.Modeles(QStringLiteral("OG"));
        if (!modeles.isEmpty()) {
            m.Supprimer(QStringLiteral("OG*"));
            for (const int modele : modeles) {
                // Read after the deletion, so the new forms follow the remaining ones. If the last
                // one left is at 7, they get 8, 9 and so on, counted locally without a query per
                // form.
                int position = m.DernierePosition(modele);
                for (const QString& code : formulaires)
                    m.Executer(QStringLiteral("INSERT INTO INFOS_MODELE (MOD_CODE, IM_INFO) VALUES (%1, %2)")
                                   .arg(QString::number(modele), ZUBValSQLJet::Texte(TModeles::Ligne(code, ++position))));
            }
        }
        m.Supprimer(QStringLiteral("C2072C6_DET3*"));
        m.Supprimer(QStringLiteral("C2072C6_DET4*"));
        // With C2072C4_DET2 at position 6 and the last form at 11, C2072C8 takes position 6 and
        // C2072C8_DET1 gets 12. TMajModel2014 later looks for C2072C8_DET1.
        m.Remplacer(QStringLiteral("C2072C4_DET2"), QStringLiteral("C2072C8"), QStringLiteral("C2072C8_DET1"));
        m.RafraichirLibelle(QStringLiteral("C2072C5"));
        m.RafraichirLibelle(QStringLiteral("C2072C6"));
        m.Remplacer(QStringLiteral("C2072S4_DET2"), QStringLiteral("C2072S5"), QStringLiteral("C2072S5_DET1"));
    }

private:
    // The association forms of the dossier's reference plan, as the firm commons record it.
    QStringList FormulairesAssociation() const
    {
        QString cabinet, dossier;
        ExtraireCodesCabinetDossier(Param(), cabinet, dossier);
        const auto commun = ConnexionCommunEtape(QStringLiteral("DB_MAJ_C_COMMUN"), QStringLiteral("C_COMMUN.MDB"));
        const auto requete = ZUBBdd::CreerRequete(*commun, QStringLiteral("SELECT PR_CODE FROM DOSSIER WHERE (CAB_CODE = %1) and (DOS_CODE = %2)")
                                                               .arg(ZUBValSQLJet::Texte(cabinet), ZUBValSQLJet::Texte(dossier)),
                                                  true);
        // A dossier unknown to the commons gives an empty plan, and so an empty list, as does a
        // plan not named below. TMajModel2013 then removes the OG rows without adding others.
        const QString plan = requete->Eof() ? QString() : requete->Fields(0).AsString();
        const char* liste = plan == QLatin1String("BIC")   ? FormulairesBIC
                            : plan == QLatin1String("AGR") ? FormulairesAGR
                            : (plan == QLatin1String("BNC") || plan == QLatin1String("BNA") || plan == QLatin1String("NOT")) ? FormulairesBNC
                                                                                                                              : "";
        // SkipEmptyParts turns an empty text into an empty list. Without it, the split would
        // return one empty code, and a row would be inserted for it.
        return QString::fromLatin1(liste).split(u',', Qt::SkipEmptyParts);
    }
};

class TMajModel2014 : public TExecuter {
public:
    void Executer() override
    {
        TModeles m(Param());
        // C2072C9 goes only to models that already hold C2072C8_DET1. Modeles returns a finished
        // list, so the rows added in the loop do not affect it.
        for (const int modele : m.Modeles(QStringLiteral("C2072C8_DET1")))
            m.Ajouter(modele, QStringLiteral("C2072C9"));
        m.RafraichirLibelle(QStringLiteral("C2072C5"));
        m.RafraichirLibelle(QStringLiteral("C2072C6"));
        for (const int modele : m.Modeles(QStringLiteral("C2072S4_DET1")))
            m.Ajouter(modele, QStringLiteral("C2072S6"));
        m.RafraichirLibelle(QStringLiteral("C2072S5"));
        m.RafraichirSerie(QStringLiteral("C2065TER"));
    }
};

class TMajModel2015 : public TExecuter {
public:
    // The temporary object, and with it the connection, lasts until the end of the statement, long
    // enough for the whole series.
    void Executer() override { TModeles(Param()).RafraichirSerie(QStringLiteral("C2065TER")); }
};

class TMajModel2016 : public TExecuter {
public:
    void Executer() override
    {
        TModeles m(Param());
        // Mid rather than Left: the file engine reads LEFT before "(" as the join keyword.
        for (const char* motif : {"72CA81°???SIRET", "72CA21°???SIRET", "72CA8°???L7*", "72CA2°???L7*"})
            m.Executer(QStringLiteral("UPDATE EXTRA_COMPTABLE SET EC_LIB = Mid(EC_LIB,1,9) WHERE (EC_CODE Like \"%1\")").arg(QString::fromUtf8(motif)));
        for (const char* motif : {"C2072SA1_I??_P2*", "C2072SA1_I°???_P2*", "C2072S4*", "C2072S6*", "C2072SA2_A??_P3*", "C2072SA2_A???_P3*",
                                  "C2072SA2_A°???_P3*", "C2072CA1_I??_P2*", "C2072CA1_I???_P2*", "C2072CA1_I°???_P2*"})
            m.Supprimer(QString::fromUtf8(motif));
        m.RafraichirLibelle(QStringLiteral("C2072S5"));
        // Covers the _p3 and _p4 codes, each with an index of two or three characters. The file
        // engine ignores case in LIKE, so the lower-case p also finds P.
        m.RafraichirLignes(QStringLiteral("SELECT * FROM INFOS_MODELE WHERE (IM_INFO LIKE \"SELECTION=C2072CA1_I??_p3;*\") or (IM_INFO LIKE "
                                          "\"SELECTION=C2072CA1_I??_p4;*\") or (IM_INFO LIKE \"SELECTION=C2072CA1_I???_p3;*\") or (IM_INFO LIKE "
                                          "\"SELECTION=C2072CA1_I???_p4;*\")"));
        m.RafraichirSerie(QStringLiteral("C2031TER"));
    }
};

class TMajModel042016 : public TExecuter {
public:
    void Executer() override
    {
        TModeles m(Param());
        // The patterns differ in reach: C2079FCEM* removes the form and everything starting with
        // its code, while the other two remove only codes that continue with _P or _DET.
        for (const char* motif : {"C2079ASDM_P*", "C2079AM3_DET*", "C2079FCEM*"})
            m.Supprimer(QString::fromLatin1(motif));
    }
};

} // namespace

// The steps are listed by year, and TMajModel2014 expects the C2072C8_DET1 rows that TMajModel2013
// adds.
void EnregistrerMajModelesSelection()
{
    EnregistrerEtape<TMajModel2013>(QStringLiteral("TMajModel2013"));
    EnregistrerEtape<TMajModel2014>(QStringLiteral("TMajModel2014"));
    EnregistrerEtape<TMajModel2015>(QStringLiteral("TMajModel2015"));
    EnregistrerEtape<TMajModel2016>(QStringLiteral("TMajModel2016"));
    EnregistrerEtape<TMajModel042016>(QStringLiteral("TMajModel042016"));
}
