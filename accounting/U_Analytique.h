#pragma once
// The analytic structure of the open dossier and the questions every part of the system asks of
// it: the number and names of the levels (0 to 3), whether the sections form one tree
// (hierarchical: a level-2 section is (N1, N2, -) under (N1, -, -)) or three independent lists
// (non-hierarchical: (-, N2, -)), whether an account takes analytic rows, the label of a section,
// the creation of missing sections (silently or after asking), and the irreversible conversion
// of a dossier to the non-hierarchical structure.
//
// They work on the accounting data module's cached tables (parameters, COMPTE, SECTION_ANA) and,
// where a database alias other than "DB_D_COMPTA" is given, on that database through queries.
// Texts compare exactly. Main thread.

#include <QString>

// The placeholder section that the conversion puts where a level in use had no code.
inline constexpr const char* SectionModificationAnalytique = "#ANA_MOD";

int NiveauxAnalytiques();
int NiveauxAnalytiques(const QString& BDD);
bool AnalytiqueActive();
// BDD empty or "DB_D_COMPTA": the open dossier.
bool AnalytiqueHierarchique(const QString& BDD);
QString LibelleNiveauAnalytique(int Niveau, const QString& BDD);
// By the account's first character: "1" to "5", "8", "C", "F" with PAR_ANA12345, "6" with
// PAR_ANA6, "7" with PAR_ANA7; never without analytic levels or for an empty code.
bool CompteEligibleAnalytique(const QString& Compte);
// Eligible, and marked analytic (CPT_ANA "O") in the chart of accounts.
bool CompteAnalytique(const QString& Compte);
// The display label of a section; BDD empty for the open dossier.
QString LibelleSectionAnalytique(const QString& N1, const QString& N2, const QString& N3, const QString& BDD,
                                 bool Complet);
// Creates, without asking, the missing sections of each level given; Libelle labels the deepest.
void CreerSectionAnalytique(const QString& Libelle, const QString& N1, const QString& N2, const QString& N3);
// Asks a label for each missing section of the levels in use and adds it; false when the user
// cancels (sections added for upper levels stay) or no level is in use.
bool AjouterSectionAnalytique(const QString& N1, const QString& N2, const QString& N3);
// The placeholder section of one level (1 to 3; EGestion "Niveau analytique non existant !"
// otherwise).
void CreerSectionModificationAnalytique(int Niveau);
// Converts the dossier to the non-hierarchical structure; without Forcer, asks first and does
// nothing to a dossier already converted.
void ConvertirAnalytiqueNonHierarchique(bool Forcer);
