// The upgrade of a large dossier accounting base: a firm made by the firm maker whose dossier's base
// is replaced by the oldest supported structure holding the dossier's own rows and 500 000 entry
// lines (4-character lettering codes), then a small import run by the program, which brings the
// base to the current version on opening. Its floor: the same work on another copy of the old
// base, in the script's order: every SQL line of the sections above the old version (each in the
// transaction the provider gives it); the steps' work on the entry tables (the lettering codes'
// check and copy back from their temporary columns, the basket flags moved, the free fields'
// reading); the backup and the compaction that the widening of the extra-accounting codes runs on
// the whole base, and the final compaction with its ".AOK" copy of the base. A compaction of the
// floor is a VACUUM INTO a new file, its integrity check, the file written to the disk and put in
// the base's place. The floor leaves out the copy of the base the program takes before each
// section (its way to undo a section stopped half-way) and the steps that touch small tables only.
// The program must end with exit code 0 at the script's last version, and the floor's base must
// hold the same lines and lettered lines as the upgraded one, or the benchmark stops with a
// non-zero exit and no ratio. Prints both times, their ratio and the program's peak memory.
//   MELIX_BENCH_LIGNES_MAJ changes the number of entry lines.
#include "CheminsConstruits.h"
#include "ParametresImprimes.h"
#include "ExecuterBenchmarks.h"
#include "GenerateurEntrees.h"
#include "MesureProcessus.h"

#include "JetConnexion.h"
#include "JetEnregistrement.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QDate>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

// The lines of the small import that opens the dossier; the version the old base is given.
constexpr int NbLignesImport = 10;
constexpr int VersionAncienne = 445;

struct TBase {
    sqlite3* Base = nullptr;
    explicit TBase(const QString& Chemin)
    {
        if (sqlite3_open_v2(Chemin.toUtf8().constData(), &Base, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK
            || !JetEnregistrement::Enregistrer(Base)) {
            const std::string message = Base ? sqlite3_errmsg(Base) : "ouverture";
            sqlite3_close(Base);
            throw std::runtime_error(Chemin.toStdString() + " : " + message);
        }
    }
    ~TBase() { sqlite3_close(Base); }
    TBase(const TBase&) = delete;
    TBase& operator=(const TBase&) = delete;

    void Executer(const QString& Sql) const
    {
        char* erreur = nullptr;
        if (sqlite3_exec(Base, Sql.toUtf8().constData(), nullptr, nullptr, &erreur) != SQLITE_OK) {
            const std::string message = Sql.toStdString() + " : " + (erreur ? erreur : "");
            sqlite3_free(erreur);
            throw std::runtime_error(message);
        }
    }

    QStringList Colonne(const QString& Sql) const
    {
        QStringList valeurs;
        sqlite3_stmt* instruction = nullptr;
        if (sqlite3_prepare_v2(Base, Sql.toUtf8().constData(), -1, &instruction, nullptr) != SQLITE_OK)
            throw std::runtime_error(Sql.toStdString() + " : " + sqlite3_errmsg(Base));
        while (sqlite3_step(instruction) == SQLITE_ROW)
            valeurs << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(instruction, 0)));
        sqlite3_finalize(instruction);
        return valeurs;
    }
};

struct TInstruction {
    sqlite3_stmt* Instruction = nullptr;
    TInstruction(const TBase& Base, const char* Sql)
    {
        if (sqlite3_prepare_v2(Base.Base, Sql, -1, &Instruction, nullptr) != SQLITE_OK)
            throw std::runtime_error(std::string(Sql) + " : " + sqlite3_errmsg(Base.Base));
    }
    ~TInstruction() { sqlite3_finalize(Instruction); }
    TInstruction(const TInstruction&) = delete;
    TInstruction& operator=(const TInstruction&) = delete;
};

// A firm of one dossier "D000" made by the firm maker; the switches that start the program.
QStringList CreerCabinet(const QString& Racine)
{
    QProcess maker;
    maker.start(CheminConstruit("MELIX_CREER_CABINET"),
                {QStringLiteral("--dossier"), QStringLiteral("D000"), QDir(Racine).filePath(QStringLiteral("cabinet"))});
    maker.waitForFinished(-1);
    if (maker.exitCode() != 0)
        throw std::runtime_error(maker.readAllStandardError().toStdString());
    const QString sortie = QString::fromUtf8(maker.readAllStandardOutput());
    return ParametresImprimes(sortie);
}

QString BaseDuDossier(const QString& Racine)
{
    const QString modeles = QDir(Racine).filePath(QStringLiteral("cabinet/Programme"));
    QDirIterator fichiers(QDir(Racine).filePath(QStringLiteral("cabinet")), {QStringLiteral("D_COMPTA.MDB")}, QDir::Files,
                          QDirIterator::Subdirectories);
    while (fichiers.hasNext()) {
        const QString chemin = fichiers.next();
        if (!chemin.startsWith(modeles))
            return chemin;
    }
    throw std::runtime_error("base du dossier introuvable");
}

// The oldest structure filled with the dossier's rows (the columns both have) and the entries.
void PreparerAncienne(const QString& Ancienne, const QString& Dossier, int NbLignes)
{
    const QString modele = CheminConstruit("MELIX_REPBASE", "/anciennes/D_COMPTA.MDB");
    QFile::remove(Ancienne);
    if (!QFile::copy(modele, Ancienne))
        throw std::runtime_error("copie de " + modele.toStdString() + " impossible");
    TBase base(Ancienne);
    base.Executer(QStringLiteral("ATTACH DATABASE '%1' AS dossier").arg(Dossier));
    base.Executer(QStringLiteral("BEGIN"));
    const QStringList tables = base.Colonne(QStringLiteral("SELECT name FROM main.sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%'"));
    for (const QString& table : tables) {
        const QStringList source = base.Colonne(QStringLiteral("SELECT name FROM pragma_table_info('%1', 'dossier')").arg(table));
        QStringList communes;
        for (const QString& colonne : base.Colonne(QStringLiteral("SELECT name FROM pragma_table_info('%1', 'main')").arg(table)))
            if (source.contains(colonne, Qt::CaseInsensitive))
                communes << u'"' + colonne + u'"';
        if (communes.isEmpty())
            continue;
        base.Executer(QStringLiteral("DELETE FROM main.\"%1\"").arg(table));
        base.Executer(QStringLiteral("INSERT INTO main.\"%1\" (%2) SELECT %2 FROM dossier.\"%1\"").arg(table, communes.join(u',')));
    }
    base.Executer(QStringLiteral("DELETE FROM VERSION"));
    base.Executer(QStringLiteral("INSERT INTO VERSION (VER_NUM) VALUES (%1)").arg(VersionAncienne));
    // Five lines an entry, one line in three lettered with a former 4-character code.
    TInstruction ecriture(base, "INSERT INTO ECRITURE (ECR_CODE, JNL_CODE, ECR_DATE_SAI) VALUES (?, 'AC', '2024-03-15 00:00:00')");
    TInstruction ligne(base, "INSERT INTO LIGNE_ECRITURE (LE_CODE, ECR_CODE, CPT_CODE, LE_LIB, LE_DEB_ORG, LE_CRE_ORG, LE_LET) VALUES (?, ?, ?, ?, ?, ?, ?)");
    const int premier = 1000000;
    for (int i = 0; i < NbLignes; ++i) {
        const int entree = premier + i / 5;
        if (i % 5 == 0) {
            sqlite3_bind_int(ecriture.Instruction, 1, entree);
            if (sqlite3_step(ecriture.Instruction) != SQLITE_DONE)
                throw std::runtime_error(std::string("ECRITURE : ") + sqlite3_errmsg(base.Base));
            sqlite3_reset(ecriture.Instruction);
        }
        const QByteArray lettre = i % 3 == 0 ? QByteArray("A") + QByteArray::number(100 + i % 900) : QByteArray();
        const QByteArray libelle = "Facture n°" + QByteArray::number(i);
        sqlite3_bind_int(ligne.Instruction, 1, premier + i);
        sqlite3_bind_int(ligne.Instruction, 2, entree);
        sqlite3_bind_text(ligne.Instruction, 3, i % 5 == 4 ? "401000" : "601000", -1, SQLITE_STATIC);
        sqlite3_bind_text(ligne.Instruction, 4, libelle.constData(), int(libelle.size()), SQLITE_TRANSIENT);
        sqlite3_bind_double(ligne.Instruction, 5, i % 5 == 4 ? 0 : 25.5);
        sqlite3_bind_double(ligne.Instruction, 6, i % 5 == 4 ? 102 : 0);
        sqlite3_bind_text(ligne.Instruction, 7, lettre.constData(), int(lettre.size()), SQLITE_TRANSIENT);
        if (sqlite3_step(ligne.Instruction) != SQLITE_DONE)
            throw std::runtime_error(std::string("LIGNE_ECRITURE : ") + sqlite3_errmsg(base.Base));
        sqlite3_reset(ligne.Instruction);
    }
    base.Executer(QStringLiteral("COMMIT"));
    base.Executer(QStringLiteral("DETACH DATABASE dossier"));
}

// The script's lines that matter to the floor, by section: its plain statements and the steps
// whose work on the entry lines the floor repeats; the last version it declares.
struct TScript {
    int Derniere = 0;
    QList<std::pair<int, QStringList>> Sections;
};

TScript LireScript(int Depuis)
{
    QFile fichier(CheminConstruit("MELIX_REPBASE", "/DB_D_COMPTA.ver"));
    if (!fichier.open(QIODevice::ReadOnly))
        throw std::runtime_error("script de mise à jour illisible");
    TScript script;
    int section = 0;
    for (const QByteArray& brute : fichier.readAll().split('\n')) {
        const QString ligne = QString::fromLatin1(brute).trimmed();
        if (ligne.startsWith(QLatin1String("D_COMPTA=")))
            script.Derniere = ligne.mid(9).toInt();
        else if (ligne.startsWith(u'#')) {
            section = ligne.mid(1).toInt();
            if (section > Depuis)
                script.Sections.append(std::pair<int, QStringList>(section, {}));
        } else if (section > Depuis && (ligne.startsWith(QLatin1String("SQL=")) || ligne.startsWith(QLatin1String("EXE="))))
            script.Sections.last().second << ligne;
    }
    if (script.Derniere <= Depuis || script.Sections.isEmpty())
        throw std::runtime_error("script de mise à jour sans section après la version de la base");
    return script;
}

void ExecuterPlancher(JetConnexion& Base, const QString& Requete)
{
    if (Base.Executer(Requete) < 0)
        throw std::runtime_error("plancher : " + Requete.toStdString() + " : " + Base.DerniereErreur().toStdString());
}

// The first column of the first row of a reading, as an integer (a truth is -1); a reading that
// fails stops the floor.
qint64 LirePlancher(JetConnexion& Base, const QString& Requete)
{
    auto lecture = Base.Preparer(Requete);
    if (!lecture)
        throw std::runtime_error("plancher : " + Requete.toStdString() + " : " + Base.DerniereErreur().toStdString());
    return lecture->Suivant() ? lecture->Valeur(0).Entier : 0;
}

// Every row of a reading read through, as a step that looks at each row does.
void ParcourirPlancher(JetConnexion& Base, const QString& Requete)
{
    auto lecture = Base.Preparer(Requete);
    if (!lecture)
        throw std::runtime_error("plancher : " + Requete.toStdString() + " : " + Base.DerniereErreur().toStdString());
    while (lecture->Suivant()) {
    }
}

void Synchroniser(const QString& Fichier)
{
    const int descripteur = ::open(Fichier.toUtf8().constData(), O_RDONLY | O_CLOEXEC);
    const bool ecrit = descripteur >= 0 && ::fsync(descripteur) == 0;
    if (descripteur >= 0)
        ::close(descripteur);
    if (!ecrit)
        throw std::runtime_error("plancher : écriture sur le disque de " + Fichier.toStdString() + " impossible");
}

void CopierPlancher(const QString& Source, const QString& Cible)
{
    QFile::remove(Cible);
    if (!QFile::copy(Source, Cible))
        throw std::runtime_error("plancher : copie de " + Source.toStdString() + " impossible");
}

// The floor's compaction of the closed base: a VACUUM INTO a new file, checked, written to the
// disk and renamed over the base.
void CompacterPlancher(const QString& Base)
{
    const QString compacte = Base + QStringLiteral(".compacte");
    QFile::remove(compacte);
    {
        const TBase source(Base);
        source.Executer(QStringLiteral("VACUUM INTO '%1'").arg(compacte));
    }
    if (TBase(compacte).Colonne(QStringLiteral("PRAGMA integrity_check")) != QStringList{QStringLiteral("ok")})
        throw std::runtime_error("plancher : base compactée endommagée");
    Synchroniser(compacte);
    if (::rename(compacte.toUtf8().constData(), Base.toUtf8().constData()) != 0)
        throw std::runtime_error("plancher : remplacement de la base compactée impossible");
}

// The floor's base, opened through the file provider: closed around a compaction, which replaces
// the file under it.
class TBasePlancher {
public:
    explicit TBasePlancher(const QString& Chemin) : FChemin(Chemin) { Ouvrir(); }
    JetConnexion& Connexion() { return FConnexion; }

    // Backup (when asked) and compaction of the whole base, as a step run under a backup does.
    void SauvegarderEtCompacter(const QString& Sauvegarde)
    {
        FConnexion.Fermer();
        if (!Sauvegarde.isEmpty())
            CopierPlancher(FChemin, Sauvegarde);
        CompacterPlancher(FChemin);
        Ouvrir();
        if (!Sauvegarde.isEmpty())
            QFile::remove(Sauvegarde);
    }

private:
    void Ouvrir()
    {
        if (!FConnexion.Ouvrir(FChemin))
            throw std::runtime_error("plancher : " + FConnexion.DerniereErreur().toStdString());
    }

    QString FChemin;
    JetConnexion FConnexion;
};

// The work of a step of the script on the entry tables, by the step's name.
void EtapePlancher(TBasePlancher& Base, const QString& Etape, const QString& Copie)
{
    JetConnexion& base = Base.Connexion();
    if (Etape == u"TCorrigerEccode") {
        // The widening runs only while the code is shorter than 32 characters.
        for (const JetColonne& colonne : base.ListeColonnes(QStringLiteral("EXTRA_COMPTABLE")))
            if (colonne.Nom.compare(QLatin1String("EC_CODE"), Qt::CaseInsensitive) == 0 && colonne.Taille < 32)
                Base.SauvegarderEtCompacter(Copie + QStringLiteral(".savscript"));
    } else if (Etape == u"TRecupLettrage5Caracteres") {
        for (const auto& [table, champ] : {std::pair{"LIGNE_ECRITURE", "LE_LET"}, std::pair{"HISTO_LIGNE_ECRITURE", "HLE_LET"},
                                           std::pair{"COMPTE", "CPT_DER_LET"}}) {
            const QString t = QLatin1String(table), c = QLatin1String(champ);
            if (LirePlancher(base, QStringLiteral("SELECT COUNT(*) FROM %1 WHERE (%2 <> \"\") AND (%2 IS NOT NULL)").arg(t, c)) == 0)
                ExecuterPlancher(base, QStringLiteral("UPDATE %1 SET %2 = TMP_%2").arg(t, c));
        }
    } else if (Etape == u"TMajSuppChampsECR_HE_VERIF_PANIERE") {
        for (const auto& [table, prefixe] : {std::pair{"ECRITURE", "ECR"}, std::pair{"HISTO_ECRITURE", "HE"}}) {
            const QString t = QLatin1String(table), p = QLatin1String(prefixe);
            const QList<JetColonne> colonnes = base.ListeColonnes(t);
            const auto existe = [&colonnes](const QString& Nom) {
                return std::any_of(colonnes.begin(), colonnes.end(),
                                   [&Nom](const JetColonne& C) { return C.Nom.compare(Nom, Qt::CaseInsensitive) == 0; });
            };
            if (!existe(p + QStringLiteral("_VERIF_PANIERE")))
                continue;
            const QString condition = QStringLiteral("((%1_VERIF_PANIERE = \"O\") OR (%1_VERIF_PANIERE = \"N\"))").arg(p);
            ExecuterPlancher(base, QStringLiteral("UPDATE %1 SET %2_STATUT = 6 WHERE %3").arg(t, p, condition));
            if (existe(p + QStringLiteral("_VERIF")))
                ExecuterPlancher(base, QStringLiteral("UPDATE %1 SET %2_VERIF = %2_VERIF_PANIERE WHERE %3").arg(t, p, condition));
        }
    } else if (Etape == u"TMajCptChampLibre") {
        if (LirePlancher(base, QStringLiteral("SELECT PS_CHAMP_LIBRE1_GESTION FROM PARAMETRE_SAISIE")) == 0)
            return;
        ParcourirPlancher(base, QStringLiteral("SELECT DISTINCT CPT_CODE, HLE_CHAMP_LIBRE2 FROM HISTO_LIGNE_ECRITURE WHERE "
                                               "HLE_CHAMP_LIBRE1 <> \"\" OR HLE_CHAMP_LIBRE2 <> \"\""));
        ParcourirPlancher(base, QStringLiteral("SELECT DISTINCT CPT_CODE, LE_CHAMP_LIBRE2 FROM LIGNE_ECRITURE WHERE "
                                               "LE_CHAMP_LIBRE1 <> \"\" OR LE_CHAMP_LIBRE2 <> \"\""));
    } else if (Etape == u"TCompacterDatabase") {
        CopierPlancher(Copie, Copie + QStringLiteral(".AOK"));
        Base.SauvegarderEtCompacter(QString());
    }
}

// The floor: the script's changes made by plain statements on Copie, in the script's order; timed
// from the first statement to the last.
double PlancherInstructions(const QString& Copie, const TScript& Script)
{
    TBasePlancher base(Copie);
    const auto debut = std::chrono::steady_clock::now();
    for (const auto& section : Script.Sections)
        for (const QString& ligne : section.second) {
            if (ligne.startsWith(QLatin1String("SQL=")))
                ExecuterPlancher(base.Connexion(), ligne.mid(4));
            else
                EtapePlancher(base, ligne.mid(4), Copie);
        }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - debut).count();
}

TMesureProcessus Lancer(const QStringList& Arguments)
{
    return LancerMesure(CheminConstruit("MELIX_PROGRAMME_IMPORT"), Arguments);
}

void MiseAJourDossier(benchmark::State& Etat)
{
    const int valeur = qEnvironmentVariableIntValue("MELIX_BENCH_LIGNES_MAJ");
    const int nbLignes = valeur > 0 ? valeur : 500000;
    QTemporaryDir racine;
    qputenv("MELIX_REGISTRE", QDir(racine.path()).filePath(QStringLiteral("registre")).toUtf8());
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const QStringList parametres = CreerCabinet(racine.path());
    const QString dossier = BaseDuDossier(racine.path());
    const QString ancienne = QDir(racine.path()).filePath(QStringLiteral("ancienne.MDB"));
    PreparerAncienne(ancienne, dossier, nbLignes);
    const QString entrees = QDir(racine.path()).filePath(QStringLiteral("entrees.txt"));
    GenererEntrees(entrees, NbLignesImport, 10, 1, QDate::currentDate().year());

    const TScript script = LireScript(VersionAncienne);
    const QString copie = QDir(racine.path()).filePath(QStringLiteral("plancher.MDB"));
    if (!QFile::copy(ancienne, copie))
        throw std::runtime_error("copie impossible");
    const double secondesPlancher = PlancherInstructions(copie, script);

    TMesureProcessus mesure;
    for (auto _ : Etat) {
        QFile::remove(dossier);
        if (!QFile::copy(ancienne, dossier))
            throw std::runtime_error("remplacement de la base du dossier impossible");
        mesure = Lancer(QStringList{QStringLiteral("/FICHIER=") + entrees, QStringLiteral("/AUTO"),
                                    QStringLiteral("/FICHIER_LOG=") + QDir(racine.path()).filePath(QStringLiteral("import.log")),
                                    QStringLiteral("/UTIL=ADMIN"), QStringLiteral("/MDPC=admin")}
                        + parametres);
        Etat.SetIterationTime(mesure.Secondes);
    }
    if (mesure.Code != 0)
        throw std::runtime_error("le programme a rendu le code " + std::to_string(mesure.Code) + " : voir "
                                 + QDir(racine.path()).filePath(QStringLiteral("import.log")).toStdString());
    TBase base(dossier);
    const QStringList version = base.Colonne(QStringLiteral("SELECT VER_NUM FROM VERSION"));
    const QStringList lettres = base.Colonne(QStringLiteral("SELECT COUNT(*) FROM LIGNE_ECRITURE WHERE LE_LET <> ''"));
    const int lignes = base.Colonne(QStringLiteral("SELECT COUNT(*) FROM LIGNE_ECRITURE")).value(0).toInt();
    const TBase plancher(copie);
    const QStringList lettresPlancher = plancher.Colonne(QStringLiteral("SELECT COUNT(*) FROM LIGNE_ECRITURE WHERE LE_LET <> ''"));
    const int lignesPlancher = plancher.Colonne(QStringLiteral("SELECT COUNT(*) FROM LIGNE_ECRITURE")).value(0).toInt();
    const double mo = double(QFileInfo(ancienne).size()) / (1024.0 * 1024.0);
    Etat.counters["pic_memoire_Mo"] = double(mesure.PicKo) / 1024.0;
    Etat.counters["plancher_s"] = secondesPlancher;
    Etat.counters["rapport"] = mesure.Secondes / secondesPlancher;
    std::printf("Mise à jour de D_COMPTA (%d -> %s), %d lignes d'écritures, fichier de %.0f Mo : %.1f s (programme, avec un "
                "import de 10 lignes), pic mémoire %.0f Mo, code de sortie %d ; lignes lettrées après : %s\n",
                VersionAncienne, qPrintable(version.join(u',')), nbLignes, mo, mesure.Secondes, double(mesure.PicKo) / 1024.0, mesure.Code,
                qPrintable(lettres.join(u',')));
    std::printf("Plancher (les mêmes changements par instructions simples) : %.1f s ; rapport mise à jour / plancher : %.1f\n",
                secondesPlancher, mesure.Secondes / secondesPlancher);
    QFile journal(QDir(racine.path()).filePath(QStringLiteral("import.log")));
    if (journal.open(QIODevice::ReadOnly))
        for (const QByteArray& ligne : journal.readAll().split('\n'))
            if (ligne.contains("commande(s) en erreur"))
                std::printf("%s\n", ligne.trimmed().constData());
    if (version != QStringList{QString::number(script.Derniere)})
        throw std::runtime_error("la base n'est pas à la version " + std::to_string(script.Derniere));
    // The old lines, one in three lettered, in both bases; the upgraded one has the import's too.
    if (lettres.value(0).toInt() < nbLignes / 3 || lettres != lettresPlancher || lignesPlancher < nbLignes
        || lignes != lignesPlancher + NbLignesImport)
        throw std::runtime_error("mise à jour : " + std::to_string(lignes) + " lignes dont " + lettres.join(u',').toStdString()
                                 + " lettrées ; plancher : " + std::to_string(lignesPlancher) + " lignes dont "
                                 + lettresPlancher.join(u',').toStdString() + " lettrées");
}

} // namespace

BENCHMARK(MiseAJourDossier)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

int main(int argc, char** argv)
{
    if (const int code = ExecuterBenchmarks(argc, argv)) return code;
    return 0;
}
