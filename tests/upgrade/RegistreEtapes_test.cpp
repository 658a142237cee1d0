// The delivered scripts against the registry of steps: a step named by no section never runs on
// an old base, a step named twice runs twice, and a name the program does not know stops the run.
#include "CheminsConstruits.h"
#include "U_TachesDetail.h"
#include "U_ExecuterDB.h"
#include "U_ScriptMiseAJour.h"
#include "U_UtilsDiversExecuter.h"

#include "CodePage.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>

namespace {

// The payroll scripts name steps that the payroll registers (its own test checks them).
bool ScriptPaie(const QString& Origine)
{
    return Origine.startsWith(QLatin1String("DB_D_PAIE.ver")) || Origine.startsWith(QLatin1String("DB_C_PAIE"));
}

// The tax-form detail tasks share the registry (a test of this program registers them before or
// after this one, as the tests' order has it): macros start them, no script section names them.
bool TacheDetail(const QString& Nom)
{
    const std::unique_ptr<TExecuter> tache = CreerExecuter(Nom);
    const TExecuter* t = tache.get();
    return dynamic_cast<const TRecup2053*>(t) || dynamic_cast<const TRecup2035A*>(t) ||
           dynamic_cast<const TRecupAnnexeORI*>(t) || dynamic_cast<const TCalculDetailPointDet*>(t);
}

// Every "EXE=" line of the delivered scripts, as the engine reads it (blanks around "=" allowed,
// case ignored), with the script and section that name it.
QMultiMap<QString, QString> EtapesNommees()
{
    QMultiMap<QString, QString> etapes;
    const QRegularExpression exe(QStringLiteral("^\\s*EXE\\s*=\\s*(\\S+)\\s*$"), QRegularExpression::CaseInsensitiveOption);
    const QDir base(CheminConstruit("MELIX_BASE_DIR"));
    for (const QString& nom : base.entryList({QStringLiteral("DB_*.ver")}, QDir::Files, QDir::Name)) {
        QFile fichier(base.filePath(nom));
        EXPECT_TRUE(fichier.open(QIODevice::ReadOnly)) << nom.toStdString();
        QString section;
        for (QString ligne : CodePage::DecoderAnsi(fichier.readAll()).split(u'\n')) {
            ligne = ligne.trimmed();
            if (ligne.startsWith(u'#'))
                section = ligne;
            else if (const auto m = exe.match(ligne); m.hasMatch())
                etapes.insert(m.captured(1).toLower(), nom + u' ' + section);
        }
    }
    return etapes;
}

TEST(RegistreEtapes, ChaqueEtapeEnregistreeEstNommeeUneFoisEtChaqueEtapeNommeeExiste)
{
    EnregistrerEtapesMiseAJour();
    const QMultiMap<QString, QString> nommees = EtapesNommees();
    ASSERT_FALSE(nommees.isEmpty());
    for (const QString& nom : nommees.uniqueKeys()) {
        if (ScriptPaie(nommees.value(nom)))
            continue;
        EXPECT_FALSE(TrouverClasseExecuter(nom).isEmpty()) << nom.toStdString() << " ("
                                                           << nommees.values(nom).join(QStringLiteral(", ")).toStdString() << ")";
        EXPECT_EQ(nommees.count(nom), 1) << nom.toStdString() << " : " << nommees.values(nom).join(QStringLiteral(", ")).toStdString();
    }
    // This binary's own test steps are all named "TEtape…"; no step of the program is.
    for (const QString& nom : NomsClassesExecuter()) {
        if (nom.startsWith(QLatin1String("TEtape")) || TacheDetail(nom))
            continue;
        EXPECT_TRUE(nommees.contains(nom.toLower())) << nom.toStdString() << " n'est nommée par aucune section";
    }
}

// A step the engine passes over in the section that names it is as good as unregistered: no
// delivered script leaves a compaction outside the section of its last version.
TEST(RegistreEtapes, ChaqueEtapeNommeeEstAtteinteParLeMoteur)
{
    const QDir base(CheminConstruit("MELIX_BASE_DIR"));
    for (const QString& nom : base.entryList({QStringLiteral("DB_*.ver")}, QDir::Files, QDir::Name)) {
        const QStringList lignes = LireLignesAnsi(base.filePath(nom));
        const QString section = NomSectionScript(QFileInfo(nom).completeBaseName().mid(3));
        EXPECT_EQ(EtapesJamaisExecutees(lignes, DerniereVersionScript(lignes, section)), QStringList()) << nom.toStdString();
    }
}

} // namespace
