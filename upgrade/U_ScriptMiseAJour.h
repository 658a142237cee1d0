#pragma once
// The two delivered text files that drive an upgrade: the upgrade script "DB_<NOMBASE>.ver" of a
// database family and the data file "donnees.ver" shared by all. Both are ANSI text read line by
// line, each line trimmed before it is looked at.
//
// Script lines: empty; ";" comment; "#n" version header (the lines after it bring the database
// to version n); "NOMBASE=n" the last version (the first line that, blanks removed and
// upper-cased, holds NOMBASE followed by "="); commands "SQL=", "DAO=", "FCT=", "EXE=", "MAJ=",
// "CHG=" followed by their argument.
//
// Data file: sections "@TABLE"; the line after the header is not interpreted; then blank and ";"
// lines are skipped, the first remaining line is the field line, every further line a data line,
// up to the next "@" or the end of the file.

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

// The section name of a base name: "C_PLAQ" for names beginning with "C_PLAQ" other than
// "C_PLAQMT", "D_PAIE" for names beginning with "D_PAIE", else the name itself (upper-cased).
QString NomSectionScript(const QString& NomBase);

// The lines of an ANSI text file, trimmed; EInOutError when it cannot be read.
QStringList LireLignesAnsi(const QString& Fichier);

// The last version declared for NomSection; EGestion "Fichier script de mise à jour corrompu !"
// without a declaration; EConvertError for a value that is not an integer.
int DerniereVersionScript(const QStringList& Lignes, const QString& NomSection);

// The "EXE=" lines that the engine never runs, each as "#version : line": a compaction named
// TCompacterDatabase runs only from the section of the last declared version (DerniereVersion).
QStringList EtapesJamaisExecutees(const QStringList& Lignes, int DerniereVersion);

// A command line as the engine reads it: " =" and "= " become "=", then the null comparisons of
// the WHERE part become IS NULL tests.
QString RecrireLigneCommande(const QString& Ligne);

// The first ";" field of Texte, removed from it with its separator; the whole text when none.
QString ExtraireChamp(QString& Texte);

// The statement of the table name rule: the first row of the renamed tables whose base applies,
// whose new table exists (Existe) and that the command names with separators around the old
// name, unless the command renames a table.
QString RemplacerTableRenommee(const QString& Commande, QChar Separateur, const QString& Base,
                               const std::function<bool(const QString&)>& TableExiste);

// One data-file section: its field line and its data lines; Trouvee false when the file has no
// "@Table" header (compared upper-cased with the name exactly as given).
struct TSectionDonnees {
    bool Trouvee = false;
    QString Champs;
    QStringList Lignes;
};
TSectionDonnees LireSectionDonnees(const QStringList& LignesFichier, const QString& Table);

// The statements of a section: INSERT per data line for MAJ=, UPDATE per data line for CHG=.
QString InstructionInsertion(const QString& Table, const QString& Champs, const QString& Ligne);
QString InstructionModification(const QString& Table, const QString& Champ, const QString& Ligne);
