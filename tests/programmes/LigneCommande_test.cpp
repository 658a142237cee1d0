// Every program refuses an argument it does not take, with or without "/": a misspelt option, a
// switch whose "/" was lost, a stray word; and one given empty, twice, or in bytes that are no
// text (its control characters shown escaped). It ends with 2, names the argument and opens or writes nothing (the import's log alone says
// why); "--help" and "/?" still print the help.
#include "ParametresImprimes.h"
#include "Programmes.h"

#include <QDir>
#include <QFile>

#include <algorithm>

namespace {

// A control or invisible character but the line breaks.
bool ContientCache(const QString& Texte)
{
    return std::any_of(Texte.cbegin(), Texte.cend(), [](QChar c) {
        return c != u'\n' && (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format);
    });
}

// Arguments each program would otherwise take, Refuse among them.
QStringList Arguments(const QString& Programme, const TDossierProgrammes& D, const QString& Refuse)
{
    const QString configuration = D.Chemin(QStringLiteral("absent/melix.cfg"));
    if (Programme == u"MELIX_PROGRAMME_IMPORT")
        return {QStringLiteral("/FICHIER=") + D.Chemin(QStringLiteral("entrees.txt")), QStringLiteral("/AUTO"), Refuse,
                QStringLiteral("/FICHIER_LOG=") + D.Chemin(QStringLiteral("import.log")), QStringLiteral("/FICHIERCONFIG=") + configuration};
    if (Programme == u"MELIX_GENERER_ETAT")
        return {QStringLiteral("/FICHIERCONFIG=") + configuration, Refuse, QStringLiteral("/DOSSIER=DUPONT")};
    if (Programme == u"MELIX_MAJ_PAIE")
        return {QStringLiteral("--version"), QStringLiteral("90"), D.Chemin(QStringLiteral("entrees.txt")),
                QStringLiteral("/FICHIERCONFIG=") + configuration, Refuse};
    if (Programme == u"MELIX_GENERER_BASE") return {D.Chemin(QStringLiteral("entrees.txt")), D.Chemin(QStringLiteral("base")), Refuse};
    return {D.Chemin(QStringLiteral("cabinet")), Refuse};
}

TEST(LigneCommande, ChaqueProgrammeRefuseUnArgumentQuIlNePrendPas)
{
    TDossierProgrammes d;
    QFile entrees(d.Chemin(QStringLiteral("entrees.txt")));
    ASSERT_TRUE(entrees.open(QIODevice::WriteOnly));
    entrees.write("DUPONT;OD;15/03/2026;P1;601000;Achat;Fournitures;10,00;;;\r\n");
    entrees.close();
    const QStringList avant = d.Contenu();
    for (const TProgrammeConstruit& programme : ProgrammesConstruits) {
        for (const QString& refuse : {QStringLiteral("--x"), QStringLiteral("mot"), QStringLiteral("-AUTO")}) {
            SCOPED_TRACE(std::string(programme.Nom) + " " + refuse.toStdString());
            const TSortie sortie = d.Lancer(programme.Chemin, Arguments(QString::fromLatin1(programme.Chemin), d, refuse));
            EXPECT_EQ(sortie.Code, 2) << sortie.Erreurs.toStdString();
            EXPECT_TRUE(sortie.Erreurs.contains(QStringLiteral("Paramètre inconnu : ") + refuse)) << sortie.Erreurs.toStdString();
            QStringList apres = d.Contenu();
            apres.removeAll(QStringLiteral("import.log"));
            EXPECT_EQ(apres, avant);
            QFile::remove(d.Chemin(QStringLiteral("import.log")));
        }
        for (const QString& aide : {QStringLiteral("--help"), QStringLiteral("/?")}) {
            SCOPED_TRACE(std::string(programme.Nom) + " " + aide.toStdString());
            const TSortie sortie = d.Lancer(programme.Chemin, {aide});
            EXPECT_EQ(sortie.Code, 0) << sortie.Erreurs.toStdString();
            EXPECT_TRUE(sortie.Sortie.contains(QStringLiteral("Codes de sortie :"))) << sortie.Sortie.toStdString();
        }
    }
}

TEST(LigneCommande, ChaqueProgrammeRefuseUnArgumentVideRepeteOuIllisible)
{
    TDossierProgrammes d;
    const QString entrees = d.Chemin(QStringLiteral("entrees.txt"));
    QFile fichier(entrees);
    ASSERT_TRUE(fichier.open(QIODevice::WriteOnly));
    fichier.write("DUPONT;OD;15/03/2026;P1;601000;Achat;Fournitures;10,00;;;\r\n");
    fichier.close();
    const QString configuration = QStringLiteral("/FICHIERCONFIG=") + d.Chemin(QStringLiteral("absent/melix.cfg"));
    const QString log = QStringLiteral("/FICHIER_LOG=") + d.Chemin(QStringLiteral("import.log"));
    const QString base = d.Chemin(QStringLiteral("base"));
    const QString version = QStringLiteral("--version");
    const QString Echap(QChar(0x1B));
    const QString Bom(QChar(0xFEFF));
    struct Cas {
        const char* Programme;
        QStringList Arguments;
        QString Refus;
    };
    const Cas cas[] = {
        {"MELIX_PROGRAMME_IMPORT", {"/FICHIER=" + entrees, "/AUTO", "/fichier=" + entrees, log, configuration}, "Paramètre répété : /fichier="},
        {"MELIX_PROGRAMME_IMPORT", {"/FICHIER=" + d.Chemin("entr#FF#es.txt"), "/AUTO", log, configuration}, "Argument illisible : /FICHIER="},
        {"MELIX_GENERER_ETAT", {configuration, "/DOSSIER=DUPONT", "/DOSSIER=MARTIN"}, "Paramètre répété : /DOSSIER="},
        {"MELIX_GENERER_ETAT", {configuration, "/DOSSIER=DU#FF#PONT"}, "Argument illisible : /DOSSIER="},
        {"MELIX_MAJ_PAIE", {version, "91", version, "95", entrees, configuration}, "Argument répété : --version"},
        {"MELIX_MAJ_PAIE", {version, "91", "--libelle", "", entrees, configuration}, "Argument vide : --libelle"},
        {"MELIX_MAJ_PAIE", {version, "91", "", configuration}, "Argument vide : source"},
        {"MELIX_MAJ_PAIE", {version, "91", entrees, configuration, "/UTIL=A", "/UTIL=B"}, "Paramètre répété : /UTIL="},
        {"MELIX_MAJ_PAIE", {version, "91", d.Chemin("entr#FF#es.txt"), configuration}, "Argument illisible : \"" + d.Chemin("entr")},
        {"MELIX_GENERER_BASE", {"", base}, "Argument vide : source"},
        {"MELIX_GENERER_BASE", {CheminConstruit("MELIX_BASE_DIR"), ""}, "Argument vide : cible"},
        {"MELIX_CREER_CABINET", {""}, "Argument vide : repertoire"},
        {"MELIX_CREER_CABINET", {"--cabinet", "1", "--cabinet", "2", d.Chemin("cabinet")}, "Argument répété : --cabinet"},
        {"MELIX_CREER_CABINET", {"--raison-sociale=", d.Chemin("cabinet")}, "Argument vide : --raison-sociale"},
        {"MELIX_CREER_CABINET", {d.Chemin("cabinet#FF#")}, "Argument illisible : \"" + d.Chemin("cabinet")},
        // A variable a script left unset: named before anything opens, never taken as absent.
        {"MELIX_PROGRAMME_IMPORT", {"/CABINET=", "/FICHIER=" + entrees, "/AUTO", log, configuration}, "Argument vide : /CABINET="},
        {"MELIX_PROGRAMME_IMPORT", {"/FICHIER=", "/AUTO", log, configuration}, "Argument vide : /FICHIER="},
        {"MELIX_GENERER_ETAT", {configuration, "/DOSSIER=DUPONT", "/UTIL="}, "Argument vide : /UTIL="},
        // Blanks only are read back as nothing: as empty as no value.
        {"MELIX_PROGRAMME_IMPORT", {"/CABINET= ", "/FICHIER=" + entrees, "/AUTO", log, configuration}, "Argument vide : /CABINET="},
        {"MELIX_GENERER_ETAT", {configuration, "/DOSSIER=" + QString(QChar(0xA0))}, "Argument vide : /DOSSIER="},
        {"MELIX_MAJ_PAIE", {version, "91", entrees, configuration, "/UTIL=\t "}, "Argument vide : /UTIL="},
        {"MELIX_CREER_CABINET", {"--raison-sociale", " ", d.Chemin("cabinet")}, "Argument vide : --raison-sociale"},
        {"MELIX_CREER_CABINET", {"--paie", "DUPONT:x", d.Chemin("cabinet")}, "L'année de paie \"x\" du dossier \"DUPONT\" n'est pas une année"},
        // A control character is shown escaped, never sent to the terminal.
        {"MELIX_PROGRAMME_IMPORT", {"/FICHIER=" + entrees, "/AUTO", "/X" + Echap + "[2J", log, configuration}, "Paramètre inconnu : /X\\x1B[2J"},
        {"MELIX_GENERER_ETAT", {configuration, "/DOSSIER=DUPONT", "/X" + Echap + "]0;titre"}, "Paramètre inconnu : /X\\x1B]0;titre"},
        {"MELIX_CREER_CABINET", {"--x" + Echap, d.Chemin("cabinet")}, "\\x1B"},
        // So is an invisible one, which would make two names look alike.
        {"MELIX_GENERER_ETAT", {configuration, "/DOSSIER=DUPONT", "/X" + QString(QChar(0x2060))}, "Paramètre inconnu : /X\\u2060"},
        // Copied from a document, an argument may begin with an invisible byte order mark.
        {"MELIX_PROGRAMME_IMPORT", {"/FICHIER=" + entrees, Bom + "/AUTO", log, configuration}, "Argument illisible : \"/AUTO\" (il commence par le caractère invisible U+FEFF"},
        {"MELIX_GENERER_ETAT", {configuration, Bom + "/DOSSIER=DUPONT"}, "Argument illisible : /DOSSIER= (il commence par le caractère invisible U+FEFF"},
    };
    const QStringList avant = d.Contenu();
    for (const Cas& c : cas) {
        SCOPED_TRACE(std::string(c.Programme) + " " + c.Arguments.join(u' ').toStdString());
        const TSortie sortie = d.LancerOctetFF(c.Programme, c.Arguments);
        EXPECT_EQ(sortie.Code, 2) << sortie.Erreurs.toStdString();
        EXPECT_TRUE(sortie.Erreurs.contains(c.Refus)) << sortie.Erreurs.toStdString();
        EXPECT_FALSE(ContientCache(sortie.Erreurs)) << sortie.Erreurs.toStdString();
        // Nothing made, in its folders nor in the current one.
        QStringList apres = d.Contenu();
        apres.removeAll(QStringLiteral("import.log"));
        EXPECT_EQ(apres, avant);
        QFile::remove(d.Chemin(QStringLiteral("import.log")));
    }
}

// A Base folder is made from a source folder that holds the structure files, or not at all: the
// refusal names the source.
TEST(LigneCommande, LeDossierBaseNEstPasFaitSansSaSource)
{
    TDossierProgrammes d;
    QDir().mkpath(d.Chemin(QStringLiteral("vide")));
    const QStringList avant = d.Contenu();
    for (const QString& source : {d.Chemin(QStringLiteral("absent")), d.Chemin(QStringLiteral("vide"))}) {
        SCOPED_TRACE(source.toStdString());
        const TSortie sortie = d.Lancer("MELIX_GENERER_BASE", {source, d.Chemin(QStringLiteral("base"))});
        EXPECT_EQ(sortie.Code, 1) << sortie.Erreurs.toStdString();
        EXPECT_TRUE(sortie.Erreurs.contains(QStringLiteral("Le dossier source \"%1\"").arg(source))) << sortie.Erreurs.toStdString();
        EXPECT_EQ(d.Contenu(), avant);
    }
}

// What a program says it could not find or take shows each control or invisible character of the
// name it was given as its code, on the error output as in the log: "ab\u2060sent" is not
// "absent", and an escape sequence never reaches the terminal.
TEST(LigneCommande, UnMessageMontreLesCaracteresCachesDeCeQuIlCite)
{
    TDossierProgrammes d;
    const QString cabinet = d.Chemin(QStringLiteral("cabinet"));
    const TSortie creation = d.Lancer("MELIX_CREER_CABINET", {cabinet});
    ASSERT_EQ(creation.Code, 0) << creation.Erreurs.toStdString();
    const QStringList parametres = ParametresImprimes(creation.Sortie) + QStringList{QStringLiteral("/UTIL=ADMIN"), QStringLiteral("/MDPC=admin")};
    const QString cache = QStringLiteral("ab") + QChar(0x1B) + QStringLiteral("[2J") + QChar(0x2060) + QChar(0xFEFF) + QChar(0x07) + QStringLiteral("sent");
    const QString montre = QStringLiteral("ab\\x1B[2J\\u2060\\uFEFF\\x07sent");
    const QString absent = d.Chemin(cache);
    const QString log = d.Chemin(QStringLiteral("import.log"));
    const struct {
        const char* Programme;
        QStringList Arguments;
        QString Montre;
    } cas[] = {
        {"MELIX_GENERER_BASE", {absent, d.Chemin(QStringLiteral("base"))}, montre},
        {"MELIX_MAJ_PAIE", QStringList{QStringLiteral("--version"), QStringLiteral("91"), absent} + parametres, montre},
        {"MELIX_PROGRAMME_IMPORT", parametres + QStringList{QStringLiteral("/FICHIER=") + absent, QStringLiteral("/AUTO"), QStringLiteral("/FICHIER_LOG=") + log},
         montre},
        {"MELIX_GENERER_ETAT", parametres + QStringList{QStringLiteral("/DOSSIER=DU") + QChar(0x2060) + QStringLiteral("PONT")},
         QStringLiteral("\"DU\\u2060PONT\" n'existe pas")},
        {"MELIX_CREER_CABINET", {QStringLiteral("--cabinet"), QStringLiteral("A") + QChar(0x2060) + QStringLiteral("B"), d.Chemin(QStringLiteral("autre"))},
         QStringLiteral("\"A\\u2060B\"")},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.Programme);
        const TSortie sortie = d.Lancer(c.Programme, c.Arguments);
        EXPECT_NE(sortie.Code, 0) << sortie.Erreurs.toStdString();
        QFile journal(log);
        QString dit = sortie.Erreurs + (journal.open(QIODevice::ReadOnly) ? QString::fromLatin1(journal.readAll()) : QString());
        EXPECT_TRUE(sortie.Erreurs.contains(c.Montre)) << sortie.Erreurs.toStdString();
        if (journal.isOpen()) EXPECT_TRUE(dit.contains(c.Montre)) << dit.toStdString();
        EXPECT_FALSE(ContientCache(dit.remove(u'\r'))) << dit.toStdString();
        QFile::remove(log);
    }
}

} // namespace
