/*
 * Converts a dossier's stored form data to newer layouts: codes in EXTRA_COMPTABLE are renamed or
 * copied to new codes, headers of .det detail files are replaced or extended, and some CET_CVAE
 * amounts are reset. Each class is one step and finds its dossier through Param(). A code is a
 * composed string of form, page index, page digit and cell, so much of the work is rewriting
 * strings. Several steps first look for codes of the old or the new layout and stop when the
 * conversion is already done or has nothing to convert. Rows added to EXTRA_COMPTABLE carry month
 * 0, the yearly value.
 */
#include "U_MajExtraComptable.h"

#include "EGestion.h"
#include "TDateTime.h"
#include "TField.h"
#include "U_EtapesMiseAJour.h"
#include "U_ExecuterDB.h"
#include "U_FichiersDetail.h"
#include "U_ZUBBdd.h"
#include "U_ZUBBddJet_Fichiers.h"
#include "U_ZUBDataBase.h"
#include "U_ZUBLog.h"
#include "U_ZUBQuery.h"
#include "U_ZUBValSQL.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <optional>

namespace {

bool Existe(TZUBDataBase& Base, const QString& Requete)
{
    // A freshly opened query stands on its first row, so being at the end at once means that no
    // row matched.
    return !ZUBBdd::CreerRequete(Base, Requete, true)->Eof();
}

// The code with a "0" after its first "°": the page index on three digits.
QString IndiceTroisChiffres(const QString& Code)
{
    // For example A15°01 becomes A15°001, and a text without the sign comes back unchanged. A
    // second pass would give A15°0001, so callers must make sure that a code or file name goes
    // through here once.
    const qsizetype degre = Code.indexOf(u'°');
    return degre < 0 ? Code : Code.left(degre + 1) + u'0' + Code.mid(degre + 1);
}

// The codes of EXTRA_COMPTABLE matching the pattern each moved to three-digit page indexes.
void ConvertirIndices(TZUBDataBase& Base, const QString& Motif)
{
    // Codes are gathered first and the query is released at the end of the block, so the updates
    // do not alter rows that are still being read. DISTINCT is enough because one UPDATE moves the
    // rows of a code for every month.
    QStringList codes;
    {
        const auto requete = ZUBBdd::CreerRequete(
            Base, QStringLiteral("SELECT DISTINCT EC_CODE FROM EXTRA_COMPTABLE WHERE EC_CODE LIKE %1").arg(ZUBValSQLJet::Texte(Motif)), true);
        for (requete->First(); !requete->Eof(); requete->Next())
            codes << requete->Fields(0).AsString();
    }
    for (const QString& code : codes)
        ZUBBdd::ExecuterSQL(Base, QStringLiteral("UPDATE EXTRA_COMPTABLE SET EC_CODE = %1 WHERE EC_CODE = %2")
                                      .arg(ZUBValSQLJet::Texte(IndiceTroisChiffres(code)), ZUBValSQLJet::Texte(code)));
}

// Copies the yearly values of two pages of form 2036 from the old codes to the ones with a page
// index. Page3() and Page2() have separate guards, so one can run when the other has nothing to
// do.
class TMajRecup2036_2012 : public TExecuter {
public:
    void Executer() override
    {
        const auto base = ConnexionDossierCompta(Param());
        Page3(*base);
        Page2(*base);
    }

private:
    // Copies the value of each source code (every "?" replaced by 1 to 8) to its target code.
    static bool Copier(TZUBDataBase& Base, const QString& Source, const QString& Cible, bool MarquesPage)
    {
        bool copie = false;
        // A pattern without a question mark makes a single pass in which the digit has no effect
        // on the codes. With one, 3623?13 at i = 2 reads 3623213, and its value goes to
        // 36°0123213.
        const int fin = Source.contains(u'?') ? 8 : 1;
        for (int i = 1; i <= fin; ++i) {
            const QString chiffre = QString::number(i);
            const QString source = QString(Source).replace(u'?', chiffre);
            const QString cible = QString(Cible).replace(u'?', chiffre);
            const auto ligne = ZUBBdd::CreerRequete(Base, QStringLiteral("SELECT * FROM EXTRA_COMPTABLE WHERE (EC_CODE = %1)").arg(ZUBValSQLJet::Texte(source)), true);
            if (ligne->Eof())
                continue;
            // Every row these steps add is the year's value, month 0: the month is part of the key,
            // which the server refuses to leave empty.
            ZUBBdd::ExecuterSQL(Base, QStringLiteral("INSERT INTO EXTRA_COMPTABLE (EC_CODE, EC_LIB, EC_V0, EC_MOIS) VALUES (%1, %2, %3, 0)")
                                          .arg(ZUBValSQLJet::Texte(cible), ZUBValSQLJet::Texte(ligne->FieldByName(QStringLiteral("EC_LIB")).AsString()),
                                               ZUBValSQL::Monnaie(ligne->FieldByName(QStringLiteral("EC_V0")).AsCurrency())));
            // Set as soon as one digit had a source row; the caller uses it to decide whether
            // anything was recovered.
            copie = true;
            // Records which page digits exist: for digit 2 the row 36°01N2 is added with label 2.
            // Just one call asks for these marks, otherwise the same key would be inserted again.
            if (MarquesPage)
                ZUBBdd::ExecuterSQL(Base, QStringLiteral("INSERT INTO EXTRA_COMPTABLE (EC_CODE, EC_LIB, EC_MOIS) VALUES (%1, %2, 0)")
                                              .arg(ZUBValSQLJet::Texte(QStringLiteral("36°01N") + chiffre), ZUBValSQLJet::Texte(chiffre)));
        }
        return copie;
    }

    static void Page3(TZUBDataBase& Base)
    {
        // Needs old codes and no new ones. Once the first copy exists, 36°0123* matches and a
        // replay leaves the page alone, including anything entered since.
        if (!Existe(Base, QStringLiteral("SELECT * FROM EXTRA_COMPTABLE WHERE ((EC_CODE like \"3623*\") OR (EC_CODE like \"S3623*\"))"))
            || Existe(Base, QStringLiteral("SELECT * FROM EXTRA_COMPTABLE WHERE (EC_CODE like \"36°0123*\")")))
            return;
        // Clears leftovers under the codes about to be written, such as 36°01N1 or 365NBPAGE,
        // because an INSERT on an existing code and month would break the primary key. In Jet
        // patterns a question mark stands for one character and a star for any run of them.
        for (const char* condition : {"EC_CODE LIKE \"36°??23*\"", "EC_CODE LIKE \"36°??N?\"", "EC_CODE LIKE \"36°??5*\"",
                                      "EC_CODE = \"36°01241\"", "EC_CODE = \"36°01242\"", "EC_CODE = \"365NBPAGE\""})
            ZUBBdd::ExecuterSQL(Base, QStringLiteral("DELETE * FROM EXTRA_COMPTABLE WHERE (%1)").arg(QString::fromUtf8(condition)));
        // This cell drives the page marks: a digit is marked when its 3623?13 row exists, whatever
        // the other cells contain.
        bool copie = Copier(Base, QStringLiteral("3623?13"), QStringLiteral("36°0123?13"), true);
        static const char* const paires[][2] = {
            {"S3623?1", "36°0123?1"},   {"3623?9", "36°0123?9"},   {"3623?10", "36°0123?10"}, {"S3623?7", "36°0123?7"},
            {"S3623?8", "36°0123?8"},   {"3623?11", "36°0123?11"}, {"3623?12", "36°0123?12"}, {"S3623?2", "36°0123?2"},
            {"S3623?3", "36°0123?3"},   {"S3623?4", "36°0123?4"},  {"S3623?5", "36°0123?5"},  {"S3623?6", "36°0123?6"},
            {"36241", "36°01241"},      {"36242", "36°01242"},
        };
        // Copier() stands on the left of the "or" on purpose. With the operands swapped,
        // short-circuit evaluation would skip the remaining copies after the first success.
        for (const auto& paire : paires)
            copie = Copier(Base, QString::fromUtf8(paire[0]), QString::fromUtf8(paire[1]), false) || copie;
        // Line numbers are padded to two digits: n = 7 gives S365?07, which for digit 3 copies
        // S365307 to 36°015307.
        for (int n = 1; n <= 23; ++n) {
            const QString ligne = QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
            copie = Copier(Base, QStringLiteral("S365?") + ligne, QStringLiteral("36°015?") + ligne, false) || copie;
        }
        // The page count was deleted above and comes back when at least one value was copied.
        if (copie)
            ZUBBdd::ExecuterSQL(Base, QStringLiteral("INSERT INTO EXTRA_COMPTABLE (EC_CODE, EC_V0, EC_MOIS) VALUES (\"365NBPAGE\", 1, 0)"));
    }

    static void Page2(TZUBDataBase& Base)
    {
        // The same kind of guard as in Page3(), on the codes of this page: old ones present, new
        // ones absent.
        if (!Existe(Base, QStringLiteral("SELECT * FROM EXTRA_COMPTABLE WHERE (EC_CODE like \"S3622*\")"))
            || Existe(Base, QStringLiteral("SELECT * FROM EXTRA_COMPTABLE WHERE (EC_CODE like \"36°0122*\")")))
            return;
        // Thirteen suffixes times eight digits; S3622A3 is copied to 36°0122A3. The letters stop
        // at D, so these codes cannot clash with the two E codes handled next.
        for (const QChar suffixe : QStringLiteral("123456789ABCD"))
            for (int j = 1; j <= 8; ++j) {
                const QString fin = QString(suffixe) + QString::number(j);
                Copier(Base, QStringLiteral("S3622") + fin, QStringLiteral("36°0122") + fin, false);
            }
        // Unlike the cells above, these two get a target row even when the source is missing, with
        // the amount 0.
        for (const char* source : {"S3622E61", "S3622E62"}) {
            const QString code = QString::fromLatin1(source);
            const auto ligne = ZUBBdd::CreerRequete(Base, QStringLiteral("SELECT EC_V0 FROM EXTRA_COMPTABLE WHERE (EC_CODE = %1)").arg(ZUBValSQLJet::Texte(code)), true);
            const QString montant = ligne->Eof() ? QStringLiteral("0") : ZUBValSQL::Monnaie(ligne->Fields(0).AsCurrency());
            // The new code is cut out of the old one: S3622E61 gives 36, then °01, then 22E61,
            // hence 36°0122E61.
            ZUBBdd::ExecuterSQL(Base, QStringLiteral("INSERT INTO EXTRA_COMPTABLE (EC_CODE, EC_V0, EC_MOIS) VALUES (%1, %2, 0)")
                                          .arg(ZUBValSQLJet::Texte(code.mid(1, 2) + QStringLiteral("°01") + code.mid(3, 5)), montant));
        }
        // These two sources are removed after being copied; the other old codes of the page stay
        // in the table.
        ZUBBdd::ExecuterSQL(Base, QStringLiteral("DELETE * FROM EXTRA_COMPTABLE WHERE (EC_CODE = \"S3622E61\")"));
        ZUBBdd::ExecuterSQL(Base, QStringLiteral("DELETE * FROM EXTRA_COMPTABLE WHERE (EC_CODE = \"S3622E62\")"));
    }
};

// Moves the codes and the detail file names of a dossier to three-digit page indexes together,
// since the two use the same notation. A marker row records that this has been done, because the
// conversion must not be applied twice.
class TMajFormatIndice : public TExecuter {
public:
    void Executer() override
    {
        const auto base = ConnexionDossierCompta(Param());
        // The marker is compared with an equals sign, so its # is an ordinary character; in a Jet
        // LIKE pattern it would stand for any digit.
        if (Existe(*base, QStringLiteral("SELECT * FROM EXTRA_COMPTABLE WHERE (EC_CODE = \"VERSION#164\")")))
            return;
        ConvertirIndices(*base, QStringLiteral("*°*"));
        const QDir dossier(RepertoireDossierEtape(Param()));
        // The list of names is complete before the first rename, so a file that has been given its
        // new name is not picked up again by this loop.
        for (const QString& nom : dossier.entryList({QStringLiteral("*.DET"), QStringLiteral("*.det")}, QDir::Files)) {
            if (!nom.contains(u'°'))
                continue;
            // A file that cannot be renamed keeps its name; the forms then read it no more.
            if (!QFile::rename(dossier.filePath(nom), dossier.filePath(IndiceTroisChiffres(nom))))
                ZUBLog::Signaler(QStringLiteral("TMajFormatIndice : renommage de \"%1\" impossible").arg(dossier.filePath(nom)));
        }
        // Written after the codes and the files have been handled. Deleting this row would make
        // the next run add one more zero to them.
        ZUBBdd::ExecuterSQL(*base, QStringLiteral("INSERT INTO EXTRA_COMPTABLE (EC_CODE, EC_LIB, EC_MOIS) VALUES (\"VERSION#164\", "
                                                  "\"Identifiant interne de la Maj164 ne pas modifier\", 0)"));
    }
};

// Applies the three-digit index to the A15 codes alone. If one of them already starts with
// A15°001, the whole family counts as converted and is left alone, which covers a dossier already
// treated by TMajFormatIndice.
class TMajFormatIndiceA15 : public TExecuter {
public:
    void Executer() override
    {
        const auto base = ConnexionDossierCompta(Param());
        if (!Existe(*base, QStringLiteral("SELECT EC_CODE FROM EXTRA_COMPTABLE WHERE (EC_CODE LIKE \"A15°001*\")")))
            ConvertirIndices(*base, QStringLiteral("A15°*"));
    }
};

class TMaj2902 : public TExecuter {
public:
    void Executer() override
    {
        const auto base = ConnexionDossierCompta(Param());
        const QString pages = QStringLiteral("123456789ABCDEF");
        // The page number goes from one or two decimal digits to a single character, so that the
        // new codes have a fixed length. For i = 10 and j = 3, S2902103 becomes S2902°001A3; for i
        // = 1, S290213 becomes S2902°00113. An UPDATE for a code that is not there changes
        // nothing.
        for (int i = 1; i <= 15; ++i)
            for (int j = 1; j <= 7; ++j)
                ZUBBdd::ExecuterSQL(*base, QStringLiteral("UPDATE EXTRA_COMPTABLE SET EC_CODE = \"S2902°001%1%2\" WHERE (EC_CODE = \"S2902%3%2\")")
                                               .arg(QString(pages.at(i - 1)), QString::number(j), QString::number(i)));
        ZUBBdd::ExecuterSQL(*base, QStringLiteral("INSERT INTO EXTRA_COMPTABLE (EC_CODE, EC_V0, EC_MOIS) VALUES (\"2902NBPAGE\", 1, 0)"));
    }
};

// Redistributes the tax credits of the RCI_REP and RCI_RES lines into two new families, RCI_OBL
// and RCI_DIS, according to the first three letters of the label. Old rows are kept.
class TMajRecup2069RCI_2016 : public TExecuter {
public:
    void Executer() override
    {
        const auto base = ConnexionDossierCompta(Param());
        // Runs when old lines exist and none of the new families has a row, so values already
        // entered in the new layout are not overwritten or doubled.
        if (!Existe(*base, QStringLiteral("SELECT * FROM EXTRA_COMPTABLE WHERE ((EC_CODE like \"RCI_REP*\") OR (EC_CODE like \"SRCI_REP*\") OR "
                                          "(EC_CODE like \"RCI_RES*\") OR (EC_CODE like \"SRCI_RES*\"))"))
            || Existe(*base, QStringLiteral("SELECT * FROM EXTRA_COMPTABLE WHERE ((EC_CODE like \"RCI_OBL*\") OR (EC_CODE like \"RCI_DIS*\") OR "
                                            "(EC_CODE like \"RCI_AUT*\") OR (EC_CODE like \"RCI_CESS*\") OR (EC_CODE like \"RCI_ANT*\"))")))
            return;
        // Keys belong to one set or the other, never both. With fourteen and nine entries, and
        // each key taken once, the ranks stay within the two digits that Ecrire() writes.
        static const QSet<QString> obligatoires{"CIR", "COR", "FAM", "CJV", "RTA", "PVM", "ART", "BIO", "CIN", "CPE", "EXP", "PHO", "PTR", "PTZ"};
        static const QSet<QString> dispositifs{"MEC", "CIC", "FOR", "APR", "AUD", "CAI", "CCI", "MAI", "RAC"};
        QSet<QString> vues;
        int r = 0, d = 0;
        for (const QString& modele : Modeles()) {
            // The question mark selects the cell of a line: 1 for the label, 3 for the amount.
            // RCI_REP_?02 thus gives RCI_REP_102 and RCI_REP_302.
            const auto libelle = Lire(*base, QStringLiteral("EC_LIB"), QString(modele).replace(u'?', u'1'));
            if (!libelle)
                continue;
            const QString cle = libelle->left(3).trimmed();
            // The first line with a given key wins. As Modeles() lists the RCI_REP lines before
            // the RCI_RES ones, a credit present in both takes its label and amount from RCI_REP.
            if (vues.contains(cle))
                continue;
            vues.insert(cle);
            const auto montant = Lire(*base, QStringLiteral("EC_V0"), QString(modele).replace(u'?', u'3'));
            const QString valeur = montant ? *montant : QStringLiteral("0");
            // Ranks advance when a line is written, so each family is numbered without gaps:
            // labels starting with CIR, FOR and FAM become OBL 01, DIS 01 and OBL 02. A key in
            // neither set is passed over.
            if (obligatoires.contains(cle))
                Ecrire(*base, QStringLiteral("RCI_OBL_"), ++r, *libelle, valeur);
            else if (dispositifs.contains(cle))
                Ecrire(*base, QStringLiteral("RCI_DIS_"), ++d, *libelle, valeur);
        }
    }

private:
    static QStringList Modeles()
    {
        QStringList modeles;
        for (int n = 1; n <= 6; ++n)
            modeles << QStringLiteral("RCI_REP_?%1").arg(n, 2, 10, QLatin1Char('0'));
        for (int n = 1; n <= 20; ++n)
            modeles << QStringLiteral("RCI_RES_?%1").arg(n, 2, 10, QLatin1Char('0'));
        return modeles;
    }

    // The yearly value of a column for a code; none without the row. Amounts as SQL numbers.
    static std::optional<QString> Lire(TZUBDataBase& Base, const QString& Champ, const QString& Code)
    {
        const auto ligne = ZUBBdd::CreerRequete(
            Base, QStringLiteral("SELECT %1 FROM EXTRA_COMPTABLE WHERE ((EC_CODE = %2) AND (EC_MOIS = 0))").arg(Champ, ZUBValSQLJet::Texte(Code)), true);
        if (ligne->Eof())
            return std::nullopt;
        // The amount is formatted here because it later enters the SQL text without quotes,
        // whereas a label is returned raw and quoted by Ecrire().
        return Champ == QLatin1String("EC_V0") ? ZUBValSQL::Monnaie(ligne->Fields(0).AsCurrency()) : ligne->Fields(0).AsString();
    }

    // Writes one line as two rows, in the cell layout of the old codes: rank 2 under RCI_OBL_
    // gives RCI_OBL_102 for the label and RCI_OBL_302 for the amount. Montant must already be a
    // valid SQL number.
    static void Ecrire(TZUBDataBase& Base, const QString& Prefixe, int Rang, const QString& Libelle, const QString& Montant)
    {
        const QString rang = QStringLiteral("%1").arg(Rang, 2, 10, QLatin1Char('0'));
        ZUBBdd::ExecuterSQL(Base, QStringLiteral("INSERT INTO EXTRA_COMPTABLE (EC_CODE, EC_LIB, EC_MOIS) VALUES (%1, %2, 0)")
                                      .arg(ZUBValSQLJet::Texte(Prefixe + u'1' + rang), ZUBValSQLJet::Texte(Libelle)));
        ZUBBdd::ExecuterSQL(Base, QStringLiteral("INSERT INTO EXTRA_COMPTABLE (EC_CODE, EC_V0, EC_MOIS) VALUES (%1, %2, 0)").arg(ZUBValSQLJet::Texte(Prefixe + u'3' + rang), Montant));
    }
};

// Two rate columns added after AUT2 in the association forms' detail files of 2014.
class TMajOG_DET : public TExecuter {
public:
    void Executer() override
    {
        const QDir dossier(RepertoireDossierEtape(Param()));
        for (const QString& nom : dossier.entryList({QStringLiteral("OGBA03_DET*1_2014.det"), QStringLiteral("OGBIC03_DET*1_2014.det"),
                                                     QStringLiteral("OGBNC05_DET*_2014.det")},
                                                    QDir::Files))
            Elargir(dossier.filePath(nom));
    }

private:
    static void Elargir(const QString& Fichier)
    {
        QStringList lignes = LireDetail(Fichier);
        const QString repere = QStringLiteral(" AUT2 DOUBLE;");
        // A file whose header already has AUT3 is left untouched, so the step can be replayed. The
        // trailing semicolon in the search text means that AUT2 must be followed by a separator.
        if (lignes.isEmpty() || !lignes[0].contains(repere) || lignes[0].contains(QStringLiteral(" AUT3 DOUBLE;")))
            return;
        const qsizetype fin = lignes[0].indexOf(repere) + repere.size();
        // Counting the semicolons up to and including AUT2 gives the number of fields to keep on
        // the left of the new ones in every data line.
        const int n = static_cast<int>(lignes[0].left(fin).count(u';'));
        lignes[0] = lignes[0].left(fin) + QStringLiteral("(Taux n°6) AUT3 DOUBLE;(Taux n°7) AUT4 DOUBLE;") + lignes[0].mid(fin);
        for (qsizetype i = 1; i < lignes.size(); ++i) {
            const QStringList champs = lignes[i].split(u';');
            // With n = 2, the line x;5;y becomes x;5;0;0;y. When nothing but blanks follows AUT2,
            // x;5 becomes x;5;0;0, without a trailing separator.
            const QString reste = champs.mid(n).join(u';');
            lignes[i] = champs.mid(0, n).join(u';') + (reste.trimmed().isEmpty() ? QStringLiteral(";0;0") : QStringLiteral(";0;0;") + reste);
        }
        EcrireDetail(Fichier, lignes);
    }
};

class TMaj2053DET : public TExecuter {
public:
    void Executer() override
    {
        ConnexionDossierCompta(Param());
        // The header has three parts: a message up to the #, the columns as (caption) NAME TYPE
        // separated by semicolons, and after the bar the recovery entries.
        RemplacerEntete(RepertoireDossierEtape(Param()) + QStringLiteral("/2053_DET1-1_2017.det"),
                        "Merci d'utiliser le bouton Détail des produits et charges exceptionnels,en interaction du cerfa 2053#(Libellé) "
                        "LIBELLE TEXT(90);(Charges exceptionnelles) CE DOUBLE;(Produits exceptionnels) PE DOUBLE|(Récup. détail) "
                        "TRecup2053Detail;(Récup. solde) TRecup2053Soldes");
    }
};

class TMaj2035A : public TExecuter {
public:
    void Executer() override
    {
        ConnexionDossierCompta(Param());
        // Both 2035A files get the same two columns; their headers differ in the button named in
        // the message and in the recovery entry.
        RemplacerEntete(RepertoireDossierEtape(Param()) + QStringLiteral("/2035A_DET1-1_2017.det"),
                        "Merci d'utiliser le bouton AF, en interaction du cerfa 2035A#(Libellé) LIBELLE TEXT(120);(Montant) MONTANT "
                        "DOUBLE|(Récup.) TRecup2035ADET1");
        RemplacerEntete(RepertoireDossierEtape(Param()) + QStringLiteral("/2035A_DET2-1_2017.det"),
                        "Merci d'utiliser le bouton BP, en interaction du cerfa 2035A#(Libellé) LIBELLE TEXT(120);(Montant) MONTANT "
                        "DOUBLE|(Récup.) TRecup2035ADET2");
    }
};

// Resets group amounts in CET_CVAE depending on the year in which the dossier's current exercise
// ends. That date lies in the common base and the amounts in the dossier's revision base, so two
// connections are used one after the other.
class TMajCVAEInitMtGroupe : public TExecuter {
public:
    void Executer() override
    {
        QString cabinet, dossier;
        ExtraireCodesCabinetDossier(Param(), cabinet, dossier);
        // Zero stands for an unknown year: if the dossier has no row or its end date is null, the
        // test on 2015 below ends the step without touching any amount.
        int annee = 0;
        {
            const auto commun = ConnexionCommunEtape(QStringLiteral("DB_MAJ_C_COMMUN"), QStringLiteral("C_COMMUN.MDB"));
            const auto fin = ZUBBdd::CreerRequete(*commun, QStringLiteral("SELECT DOS_FIN_EX0 FROM DOSSIER WHERE ((CAB_CODE = %1) AND (DOS_CODE = %2))")
                                                               .arg(ZUBValSQLJet::Texte(cabinet), ZUBValSQLJet::Texte(dossier)),
                                                  true);
            if (!fin->Eof() && !fin->Fields(0).IsNull()) {
                int mois = 0, jour = 0;
                DecodeDate(fin->Fields(0).AsDateTime(), annee, mois, jour);
            }
        }
        if (annee <= 2015)
            return;
        const auto revision = ConnexionDossierEtape(QStringLiteral("DB_MAJ_D_REVISION"), Param());
        // Each later year clears one more column: 2016 resets N1, 2017 resets N1 and N2, and 2018
        // onwards resets all three. The updates have no WHERE clause, so they apply to every row
        // of the table.
        ZUBBdd::ExecuterSQL(*revision, QStringLiteral("UPDATE CET_CVAE SET CVAE_CAGR_N1 = 0"));
        if (annee > 2016)
            ZUBBdd::ExecuterSQL(*revision, QStringLiteral("UPDATE CET_CVAE SET CVAE_CAGR_N2 = 0"));
        if (annee > 2017)
            ZUBBdd::ExecuterSQL(*revision, QStringLiteral("UPDATE CET_CVAE SET CVAE_CAGR_N3 = 0"));
    }
};

} // namespace

// The step classes are invisible outside this unit, so a new one takes effect only once it is
// registered here.
void EnregistrerMajExtraComptable()
{
    EnregistrerEtape<TMajRecup2036_2012>(QStringLiteral("TMajRecup2036_2012"));
    EnregistrerEtape<TMajFormatIndice>(QStringLiteral("TMajFormatIndice"));
    EnregistrerEtape<TMajFormatIndiceA15>(QStringLiteral("TMajFormatIndiceA15"));
    EnregistrerEtape<TMaj2902>(QStringLiteral("TMaj2902"));
    EnregistrerEtape<TMajRecup2069RCI_2016>(QStringLiteral("TMajRecup2069RCI_2016"));
    EnregistrerEtape<TMajOG_DET>(QStringLiteral("TMajOG_DET"));
    EnregistrerEtape<TMaj2053DET>(QStringLiteral("TMaj2053DET"));
    EnregistrerEtape<TMaj2035A>(QStringLiteral("TMaj2035A"));
    EnregistrerEtape<TMajCVAEInitMtGroupe>(QStringLiteral("TMajCVAEInitMtGroupe"));
}
