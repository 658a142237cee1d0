/*
 * These steps adjust two kinds of tax-form material belonging to one dossier. Some work on its
 * yearly detail files, whose paths Chemin builds from the step's parameter: they put one of the
 * header constants in place, filter lines by their first field, or delete a file recognised by its
 * number of columns. The others open the dossier's accounting base and change INFOS_MODELE, where
 * a row's IM_INFO holds a form selection as text separated by semicolons. Where rows are deleted
 * and recreated, they are read into memory first, and the deletion and insertions then share one
 * transaction block.
 */
#include "U_MajFichiersDetail.h"

#include "EGestion.h"
#include "TField.h"
#include "U_EtapesMiseAJour.h"
#include "U_FichiersDetail.h"
#include "U_ExecuterDB.h"
#include "U_ZUBBdd.h"
#include "U_ZUBBddJet_Fichiers.h"
#include "U_ZUBDataBase.h"
#include "U_ZUBDataBase_Blocs.h"
#include "U_ZUBQuery.h"
#include "U_ZUBValSQL.h"

#include <QFile>
#include <QFileInfo>

namespace {

// The column headers of the detail files, as the forms' windows read them.
const char* const EnteteH1 =
    "Merci d'utiliser le bouton 2072-AN 3 - Liste Immeubles, en interaction du cerfa 2072 page 3 cadre II"
    "I#(Immeuble N°I-) NUM TEXT(3);(Adresse  au 1er janvier de l'année) ADR TEXT (80);(Complément d'adres"
    "se) CPLT TEXT(50);(Code postal) CP TEXT (5);(Ville) VIL TEXT (50);(Pays) PAY TEXT (80)!@db_c_commun$"
    "edi_pays$edi_lib;(Nombre de locaux) NBL DOUBLE;(Déduction spécifique) DED TEXT (90)!@db_c_plaqmt$edi"
    "_rf5$edi_lib;(Déduction amortissement) DAM TEXT (90)!@db_c_plaqmt$edi_rf4$edi_lib;(Nature de l'immeu"
    "ble - A) NATA TEXT (50)!@db_c_plaqmt$edi_rf2$edi_lib;(Nature de l'immeuble - B) NATB TEXT (50)!@db_c"
    "_plaqmt$edi_rf3$edi_lib;(Immeuble acquis au cours de l'année) VAL_IN TEXT (1)!@db_c_plaqmt$edi_tbx$e"
    "di_lib|(Récup.) TRecup2072DetailIM";

// Used for 2072S3, while EnteteH1 serves 2072C3. This one has no DAM column, and its DED column
// points to edi_rf1 instead of edi_rf5, so the two cannot be merged.
const char* const EnteteH2 =
    "Merci d'utiliser le bouton 2072-AN 3 - Liste Immeubles, en interaction du cerfa 2072 page 3 cadre II"
    "I#(Immeuble N°I-) NUM TEXT(3);(Adresse au 1er janvier de l'année) ADR TEXT (80);(Complément d'adress"
    "e) CPLT TEXT(50);(Code postal) CP TEXT (5);(Ville) VIL TEXT (50);(Pays) PAY TEXT (80)!@db_c_commun$e"
    "di_pays$edi_lib;(Nombre de locaux) NBL DOUBLE;(Déduction spécifique) DED TEXT (90)!@db_c_plaqmt$edi_"
    "rf1$edi_lib;(Nature de l'immeuble - A) NATA TEXT (50)!@db_c_plaqmt$edi_rf2$edi_lib;(Nature de l'imme"
    "uble - B) NATB TEXT (50)!@db_c_plaqmt$edi_rf3$edi_lib;(Immeuble acquis au cours de l'année) VAL_IN T"
    "EXT (1)!@db_c_plaqmt$edi_tbx$edi_lib|(Récup.) TRecup2072DetailIM";

// As in the other headers, the text before # is a message to the user. The columns follow,
// separated by semicolons, each with a caption in parentheses, a name and a type, and sometimes a
// !@ suffix naming a base, a table and a field.
const char* const EnteteH3 =
    "Merci d'utiliser le bouton Liste Identification des investissements réalisés, dans l'interaction du "
    "cerfa 2083-M-SD#(Numéro d'ordre) NUM TEXT (3);(Numéro de l'opération) VAL_NO TEXT (10);(Forme juridi"
    "que) FJ TEXT(5)!@db_c_plaqmt$edi_tfj$edi_lib;(Dénomination) DEN TEXT(25);(SIREN) SIR TEXT(9);(Adress"
    "e) VOIE TEXT(40);(Code postal) COD TEXT(5);(Commune) VIL TEXT(20);(Pays) PAY TEXT(25)!@db_c_commun$e"
    "di_pays$edi_lib;(Dispositif) DISPOSITIF TEXT (40);";

const char* const EnteteH4 =
    "Merci d'utiliser le bouton Liste Informations investissements réalisés, en interaction du cerfa 2083"
    "-M-SD#(Numéro d'ordre) NUM TEXT (3);(Numéro de l'opération) VAL_NO TEXT (10);(Libellé de la voie) AD"
    "R TEXT (40);(DOM ou COM) DOM TEXT(3)!@db_c_plaqmt$edi_tdo$edi_code;(Code postal) CP TEXT(5);(Commune"
    ") COM TEXT(20);(Nature de l'investissement) NAT TEXT (50)!@db_c_plaqmt$edi_tin$edi_lib;(Caractéristi"
    "ques du bien ) BIEN TEXT(50);(Montant de l'investissement) -MI DOUBLE;(Montant de la base éligible) "
    "-MB DOUBLE;";

// Close to EnteteH3, but SIR comes after the address columns here and before them there. The order
// of the columns must not be aligned between the two.
const char* const EnteteH5 =
    "Merci d'utiliser le bouton Liste Informations exploitation, dans l'interaction du cerfa 2083-M-SD#(N"
    "uméro d'ordre) NUM TEXT (3);(Numéro de l'opération) VAL_NO TEXT (10);(Forme juridique) FJ TEXT(5)!@d"
    "b_c_plaqmt$edi_tfj$edi_lib;(Dénomination) DEN TEXT(25);(Adresse) VOIE TEXT(40);(Code postal) COD TEX"
    "T(5);(Commune) VIL TEXT(20);(Pays) PAY TEXT(25)!@db_c_commun$edi_pays$edi_lib;(N°Siren) SIR TEXT(9);"
    "(Condition d'exploitation) CE TEXT(40);(Part de l'avantage en impôt) -PA DOUBLE;(Montant des honorai"
    "res) -MH DOUBLE;";

// The parameter is not itself the folder: RepertoireDossierEtape derives the dossier folder from
// it.
QString Chemin(const QString& Param, const QString& Nom)
{
    return RepertoireDossierEtape(Param) + u'/' + Nom;
}

// Covers six files, two forms over three years, from 2072C3_DET1-1_2016.det to
// 2072S3_DET1-1_2018.det.
class TMajChangeNomChamp2072C3_DET : public TExecuterDB {
public:
    void Executer() override
    {
        // QByteArrayView makes the test on the form name compare characters; a plain == between
        // two const char* would compare addresses.
        for (const char* modele : {"2072C3", "2072S3"})
            for (int annee = 2016; annee <= 2018; ++annee)
                RemplacerEntete(Chemin(Param(), QStringLiteral("%1_DET1-1_%2.det")
                                                    .arg(QString::fromLatin1(modele), QString::number(annee))),
                                QByteArrayView(modele) == "2072C3" ? EnteteH1 : EnteteH2);
    }
};

// Covers twelve files, three details over the years 2016 to 2019. Each name is paired with its
// header, and since the names already contain _DET1-1, only the year is added.
class TMajGestionMotsReserves_DET : public TExecuterDB {
public:
    void Executer() override
    {
        const std::pair<const char*, const char*> fichiers[] = {{"2083M3_DET1-1", EnteteH3}, {"2083M4_DET1-1", EnteteH4}, {"2083M5_DET1-1", EnteteH5}};
        for (const auto& [nom, entete] : fichiers)
            for (int annee = 2016; annee <= 2019; ++annee)
                RemplacerEntete(Chemin(Param(), QStringLiteral("%1_%2.det")
                                                    .arg(QString::fromLatin1(nom), QString::number(annee))), entete);
    }
};

class TMaj2033B_DET2_1 : public TExecuterDB {
public:
    void Executer() override
    {
        const QString libelle = QStringLiteral("AUT-Réintégrations diverses");
        for (int annee = 2018; annee <= 2020; ++annee) {
            const QString fichier = Chemin(Param(), QStringLiteral("2033B_DET2-1_%1.det").arg(annee));
            if (!QFile::exists(fichier))
                continue;
            QStringList lignes = LireDetail(fichier);
            // The whole first field must equal the label. A line "AUT-Réintégrations diverses;120"
            // is removed, while one starting "AUT-Réintégrations diverses 2;" stays. The file is
            // written back even when no line was removed.
            lignes.removeIf([&](const QString& Ligne) { return Ligne.section(u';', 0, 0) == libelle; });
            EcrireDetail(fichier, lignes);
        }
    }
};

// The former layout of this detail had 39 columns: its lines hold exactly 38 separators.
class TMajSupp2072C10 : public TExecuter {
public:
    void Executer() override
    {
        const QString fichier = Chemin(Param(), QStringLiteral("2072C10_DET1-1_2021.det"));
        if (!QFile::exists(fichier))
            return;
        const QStringList lignes = LireDetail(fichier);
        // The order of the tests matters: the size check protects the access to the second line,
        // and the deletion is attempted only once the old layout is recognised. A file with fewer
        // than two lines is kept, as nothing in it shows its layout. A refused deletion stops the
        // step with an error.
        if (lignes.size() >= 2 && lignes[1].count(u';') == 38 && !QFile::remove(fichier))
            throw EGestion(QStringLiteral("Suppression du fichier \"%1\" impossible").arg(fichier));
    }
};

// Gives a row whose IM_CODE is 0 a proper number, by inserting its model and text again without
// IM_CODE, which leaves the numbering to the base.
class TMajTableInfosModele : public TExecuterDB {
public:
    void Executer() override
    {
        const auto base = ConnexionDossierCompta(Param());
        QString insertion;
        {
            // The inner block ends the query's life before the table is modified. The INSERT text
            // is fully built by then, so nothing needs reading from the row after its deletion.
            const auto ligne = ZUBBdd::CreerRequete(*base, QStringLiteral("SELECT * FROM INFOS_MODELE WHERE (IM_CODE = 0)"), true);
            if (ligne->Eof())
                return;
            insertion = QStringLiteral("INSERT INTO INFOS_MODELE (MOD_CODE, IM_INFO) VALUES (%1, %2)")
                            .arg(QString::number(ligne->FieldByName(QStringLiteral("MOD_CODE")).AsInteger()),
                                 ZUBValSQLJet::Texte(ligne->FieldByName(QStringLiteral("IM_INFO")).AsString()));
        }
        // The deletion and the insertion belong together: Valider is reached only after both have
        // run.
        TZUBBlocTransactionnel bloc(*base);
        ZUBBdd::ExecuterSQL(*base, QStringLiteral("DELETE * FROM INFOS_MODELE WHERE (IM_CODE = 0)"));
        ZUBBdd::ExecuterSQL(*base, insertion);
        bloc.Valider();
    }
};

class TMajModel2021 : public TExecuter {
public:
    void Executer() override
    {
        const auto base = ConnexionDossierCompta(Param());
        // The * after the code makes this a prefix match, so rows for C2900 itself and for longer
        // codes starting with it, such as C2900_DET1, all go.
        for (const char* formulaire : {"C2900", "C2901", "C2902"})
            ZUBBdd::ExecuterSQL(*base, QStringLiteral("DELETE FROM INFOS_MODELE WHERE (IM_INFO LIKE \"SELECTION=%1*\")").arg(QString::fromLatin1(formulaire)));
    }
};

// Rebuilds the C2079CIOP rows of the models. Rows whose code starts with C2079CIOP2_ are kept and
// renumbered, the other C2079CIOP rows are dropped, and three C2079CIOPP3 rows are added. Running
// it again gives the same rows, since those three also match the deleted pattern.
class TMajInfosModele2079CIOP : public TExecuter {
public:
    void Executer() override
    {
        const auto base = ConnexionDossierCompta(Param());
        // Without a single C2079CIOP2_ row in the whole dossier, no model is touched.
        if (ZUBBdd::CreerRequete(*base, QStringLiteral("SELECT TOP 1 MOD_CODE FROM INFOS_MODELE WHERE (IM_INFO LIKE \"SELECTION=C2079CIOP2_*\")"), true)
                ->Eof())
            return;
        QList<std::pair<int, QString>> lignes;
        {
            // Sorting by MOD_CODE keeps the rows of a model next to each other, which the grouping
            // loop below depends on. Within a model, IM_CODE keeps the existing order.
            const auto requete = ZUBBdd::CreerRequete(
                *base, QStringLiteral("SELECT * FROM INFOS_MODELE WHERE (IM_INFO LIKE \"SELECTION=C2079CIOP*\") ORDER BY MOD_CODE, IM_CODE"), true);
            for (requete->First(); !requete->Eof(); requete->Next())
                lignes.append({requete->FieldByName(QStringLiteral("MOD_CODE")).AsInteger(), requete->FieldByName(QStringLiteral("IM_INFO")).AsString()});
        }
        if (lignes.isEmpty())
            return;
        // The deletion must stay first in the list: the new rows match its pattern and would be
        // erased if it ran after them.
        QStringList requetes{QStringLiteral("DELETE * FROM INFOS_MODELE WHERE (IM_INFO LIKE \"SELECTION=C2079CIOP*\")")};
        // The outer loop has no increment because the inner one advances i past all the rows of
        // the current model. A model with any C2079CIOP row gets the three final rows, even if
        // none of its rows is kept.
        for (qsizetype i = 0; i < lignes.size();) {
            const int modele = lignes[i].first;
            int position = 0;
            for (; i < lignes.size() && lignes[i].first == modele; ++i) {
                const QString& info = lignes[i].second;
                if (!info.startsWith(QStringLiteral("SELECTION=C2079CIOP2_")))
                    continue;
                // Only the code and label are taken from the old row; Selection supplies the rest.
                // With two rows kept, they get positions 0 and 1, and the three added rows get 2,
                // 3 and 4.
                requetes << Selection(modele, info.section(u';', 0, 0) + u';' + info.section(u';', 1, 1), position++);
            }
            requetes << Selection(modele, QStringLiteral("SELECTION=C2079CIOPP3;2079CIOP - Ct d'impôt IOM secteur productif Page 2"), position)
                     << Selection(modele, QStringLiteral("SELECTION=C2079CIOPP3_DET1;2079CIOP - Détail liste des sociétés"), position + 1)
                     << Selection(modele, QStringLiteral("SELECTION=C2079CIOPP3_DET2;2079CIOP - Détail liste des associés"), position + 2);
        }
        TZUBBlocTransactionnel bloc(*base);
        for (const QString& requete : requetes)
            ZUBBdd::ExecuterSQL(*base, requete);
        bloc.Valider();
    }

private:
    static QString Selection(int Modele, const QString& CodeEtLibelle, int Position)
    {
        // The position is the fifth field, after the code, the label and two -1. Both values go
        // through a single arg call, so a % sequence inside a label is not taken for a
        // placeholder.
        return QStringLiteral("INSERT INTO INFOS_MODELE (MOD_CODE, IM_INFO) VALUES (%1, %2)")
            .arg(QString::number(Modele),
                 ZUBValSQLJet::Texte(QStringLiteral("%1;-1;-1;%2;;Vrai;;;Vrai").arg(CodeEtLibelle, QString::number(Position))));
    }
};

} // namespace

// Each class is tied here to the text name it is registered under. A class left out of this list
// cannot be reached from outside this source file.
void EnregistrerMajFichiersDetail()
{
    EnregistrerEtape<TMajChangeNomChamp2072C3_DET>(QStringLiteral("TMajChangeNomChamp2072C3_DET"));
    EnregistrerEtape<TMajGestionMotsReserves_DET>(QStringLiteral("TMajGestionMotsReserves_DET"));
    EnregistrerEtape<TMaj2033B_DET2_1>(QStringLiteral("TMaj2033B_DET2_1"));
    EnregistrerEtape<TMajSupp2072C10>(QStringLiteral("TMajSupp2072C10"));
    EnregistrerEtape<TMajTableInfosModele>(QStringLiteral("TMajTableInfosModele"));
    EnregistrerEtape<TMajModel2021>(QStringLiteral("TMajModel2021"));
    EnregistrerEtape<TMajInfosModele2079CIOP>(QStringLiteral("TMajInfosModele2079CIOP"));
}
