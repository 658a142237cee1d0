#include "SchemaMySQL.h"

#include "../base/LecteurStruct.h"

#include <QHash>

namespace {

QString TypeMySQL(const ChampStruct& Champ)
{
    const QString& t = Champ.type;
    if (t == u"AUTOINC")
        return QStringLiteral("INT NOT NULL AUTO_INCREMENT");
    if (t == u"VARCHAR") {
        const int taille = Champ.taille.toInt();
        return QStringLiteral("VARCHAR(%1)").arg(taille > 0 ? taille : 255);
    }
    if (t == u"INTEGER")
        return QStringLiteral("INT");
    if (t == u"SMALLINT")
        return QStringLiteral("SMALLINT");
    if (t == u"DECIMAL")
        return QStringLiteral("DECIMAL(19,4)");
    if (t == u"FLOAT" || t == u"DOUBLE")
        return QStringLiteral("DOUBLE");
    if (t == u"DATETIME")
        return QStringLiteral("DATETIME");
    if (t == u"BOOLEAN")
        return QStringLiteral("TINYINT(1)");
    if (t == u"MEMO")
        return QStringLiteral("LONGTEXT");
    return QStringLiteral("LONGBLOB");
}

QString Defaut(const ChampStruct& Champ)
{
    QString d = Champ.defaut.trimmed();
    if (d.isEmpty() || Champ.type == u"AUTOINC" || Champ.type == u"MEMO")
        return QString();
    if (Champ.type == u"BOOLEAN")
        return d.compare(QStringLiteral("Vrai"), Qt::CaseInsensitive) == 0 ? QStringLiteral(" DEFAULT 1")
                                                                          : QStringLiteral(" DEFAULT 0");
    if ((d.startsWith(u'"') && d.endsWith(u'"')) || (d.startsWith(u'\'') && d.endsWith(u'\'')))
        d = d.mid(1, d.size() - 2);
    if (Champ.type == u"VARCHAR")
        return QStringLiteral(" DEFAULT '%1'").arg(QString(d).replace(u'\'', QStringLiteral("''")));
    return QStringLiteral(" DEFAULT %1").arg(d);
}

} // namespace

QStringList InstructionsSchemaMySQL(const QString& Chemin)
{
    const FichierStruct fichier = LireFichierStruct(Chemin);
    QHash<QString, QStringList> colonnes;
    QHash<QString, QString> compteurs;
    for (const ChampStruct& champ : fichier.champs) {
        colonnes[champ.table] << QStringLiteral("`%1` %2%3").arg(champ.champ, TypeMySQL(champ), Defaut(champ));
        if (champ.type == u"AUTOINC")
            compteurs[champ.table] = champ.champ;
    }
    QHash<QString, QStringList> cles;
    for (const IndexStruct& index : fichier.index)
        if (index.prop == u"P")
            cles[index.table.toUpper()] = index.champs;
    QStringList instructions;
    for (auto it = colonnes.cbegin(); it != colonnes.cend(); ++it) {
        QStringList definition = it.value();
        const QStringList cle = cles.value(it.key());
        if (!cle.isEmpty())
            definition << QStringLiteral("PRIMARY KEY (`%1`)").arg(cle.join(QStringLiteral("`, `")));
        const QString compteur = compteurs.value(it.key());
        if (!compteur.isEmpty() && (cle.isEmpty() || cle.first().compare(compteur, Qt::CaseInsensitive) != 0))
            definition << QStringLiteral("KEY (`%1`)").arg(compteur);
        instructions << QStringLiteral("CREATE TABLE `%1` (%2) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4")
                            .arg(it.key(), definition.join(QStringLiteral(", ")));
    }
    return instructions;
}
