#include "editions/colour/windowTexts.h"

namespace glimora {

// In the order of WindowText; the heading comment names the control (grid cells as
// grid (column, row 0), menu items by their place in the menu).
// clang-format off
const char* const WindowTexts[kWindowTexts][kLanguagesRgb] = {
    // StringGrid2 (0, 0)
    {
        "ID",
        "N\xb0ID Croix",  // N°ID Croix
        "N\xb0ID Croce",  // N°ID Croce
        "N\xb0ID Cruz",  // N°ID Cruz
        "\xf4\xe1\xf5\xf4\xfc\xf4\xe7\xf4\xe1",  // ταυτότητα
        "ID",
    },
    // StringGrid2 (1, 0)
    {
        "Send",
        "Envoi",
        "Inviare",
        "Enviar",
        "\xd3\xd4\xc5\xc9\xcb\xc5",  // ΣΤΕΙΛΕ
        "\xcf\xee\xf1\xeb\xe0\xf2\xfc",  // Послать
    },
    // StringGrid2 (2, 0)
    {
        "Receiver",
        "R\xe9" "cepteur",  // Récepteur
        "Ricevitore",
        "Receptor",
        "\xc4\xc5\xca\xd4\xc7\xd3",  // ΔΕΚΤΗΣ
        "\xcf\xf0\xe8\xb8\xec\xed\xe8\xea",  // Приёмник
    },
    // StringGrid1 (0, 0)
    {
        "Select",
        "Choix",
        "Scelta",
        "Elegir",
        "\xc5\xd0\xc9\xcb\xcf\xc3\xc7",  // ΕΠΙΛΟΓΗ
        "\xc2\xfb\xe1\xee\xf0",  // Выбор
    },
    // StringGrid1 (1, 0)
    {
        "Name",
        "Nom",
        "Nome",
        "Nombre",
        "\xcf\xcd\xcf\xcc\xc1",  // ΟΝΟΜΑ
        "\xc8\xec\xff",  // Имя
    },
    // StringGrid1 (2, 0)
    {
        "Loop",
        "Boucle",
        "Ciclo",
        "Bucle",
        "\xc5\xd0\xc1\xcd\xc1\xcb\xc7\xd8\xc7",  // ΕΠΑΝΑΛΗΨΗ
        "\xcf\xee\xe2\xf2\xee\xf0",  // Повтор
    },
    // StringGrid1 (3, 0)
    {
        "Speed/delay(25)",
        "Vitesse(25)",
        "Velocit\xe0(25)",  // Velocità(25)
        "Velocidad(25)",
        "\xd4\xc1\xd7\xd5\xd4\xc7\xd4\xc1(25)",  // ΤΑΧΥΤΗΤΑ(25)
        "\xd1\xea\xee\xf0\xee\xf1\xf2\xfc(25)",  // Скорость(25)
    },
    // Label25
    {
        "Play List",
        "Liste de lecture",
        "Lista di riproduzione",
        "Lista de reproducci\xf3n",  // Lista de reproducción
        "\xcb\xc9\xd3\xd4\xc1 \xd0\xd1\xcf\xc2\xcf\xcb\xc7\xd3",  // ΛΙΣΤΑ ΠΡΟΒΟΛΗΣ
        "\xcf\xeb\xfd\xe9\xeb\xe8\xf1\xf2",  // Плэйлист
    },
    // MTranBtn9
    {
        "Up",
        "Monter",
        "Su",
        "Subir",
        "\xd0\xc1\xcd\xd9",  // ΠΑΝΩ
        "\xc2\xe2\xe5\xf0\xf5",  // Вверх
    },
    // MTranBtn10
    {
        "Down",
        "Descendre",
        "Gi\xf9",  // Giù
        "Bajar",
        "\xca\xc1\xd4\xd9",  // ΚΑΤΩ
        "\xc2\xed\xe8\xe7",  // Вниз
    },
    // Preview4
    {
        "Preview Play List",
        "Aper\xe7u de la liste",  // Aperçu de la liste
        "Anteprima lista",
        "Vista previa de la lista",
        "\xd0\xd1\xcf\xc5\xd0\xc9\xd3\xca\xcf\xd0\xc7\xd3\xc7 \xcb\xc9\xd3\xd4\xc1\xd3",  // ΠΡΟΕΠΙΣΚΟΠΗΣΗ ΛΙΣΤΑΣ
        "\xcf\xf0\xee\xf1\xec\xee\xf2\xf0 \xef\xeb\xfd\xe9\xeb\xe8\xf1\xf2\xe0",  // Просмотр плэйлиста
    },
    // Label2
    {
        "Animation List",
        "Liste des animations",
        "Lista animazioni",
        "Lista de animaciones",
        "\xcb\xc9\xd3\xd4\xc1 \xca\xc9\xcd\xcf\xd5\xcc\xc5\xcd\xd9\xcd \xc5\xc9\xca\xcf\xcd\xd9\xcd",  // ΛΙΣΤΑ ΚΙΝΟΥΜΕΝΩΝ ΕΙΚΟΝΩΝ
        "\xd1\xef\xe8\xf1\xee\xea \xe0\xed\xe8\xec\xe0\xf6\xe8\xe9",  // Список анимаций
    },
    // Addbmp
    {
        "Add",
        "Ajouter",
        "Aggiungere",
        "A\xf1" "adir",  // Añadir
        "\xd0\xd1\xcf\xd3\xc8\xc7\xca\xc7",  // ΠΡΟΣΘΗΚΗ
        "\xc4\xee\xe1\xe0\xe2\xe8\xf2\xfc",  // Добавить
    },
    // Deletebmp
    {
        "Delete",
        "Supprimer",
        "Eliminare",
        "Borrar",
        "\xc4\xc9\xc1\xc3\xd1\xc1\xd6\xc7",  // ΔΙΑΓΡΑΦΗ
        "\xd3\xe4\xe0\xeb\xe8\xf2\xfc",  // Удалить
    },
    // Label1
    {
        "Select",
        "Choix",
        "Scelta",
        "Elegir",
        "\xc5\xd0\xc9\xcb\xcf\xc3\xc7",  // ΕΠΙΛΟΓΗ
        "\xc2\xfb\xe1\xee\xf0",  // Выбор
    },
    // Label3
    {
        "Time(s)",
        "Dur\xe9" "e(s)",  // Durée(s)
        "Durata(s)",
        "Duraci\xf3n(s)",  // Duración(s)
        "\xd7\xd1\xcf\xcd\xcf\xd3(s)",  // ΧΡΟΝΟΣ(s)
        "\xc2\xf0\xe5\xec\xff(\xf1)",  // Время(с)
    },
    // Label4
    {
        "Hour",
        "Heure",
        "Ora",
        "Hora",
        "\xd9\xd1\xc1",  // ΩΡΑ
        "\xd7\xe0\xf1",  // Час
    },
    // Label5
    {
        "Date",
        "Date",
        "Data",
        "Fecha",
        "\xc7\xec\xe5\xf1\xef\xec\xe7\xed\xdf\xe1",  // Ημερομηνία
        "\xc4\xe0\xf2\xe0",  // Дата
    },
    // Label6
    {
        "Temperature",
        "Temp\xe9rature",  // Température
        "Temperatura",
        "Temperatura",
        "\xc8\xe5\xf1\xec\xef\xea\xf1\xe1\xf3\xdf\xe1",  // Θερμοκρασία
        "\xd2\xe5\xec\xef\xe5\xf0\xe0\xf2\xf3\xf0\xe0",  // Температура
    },
    // Label26
    {
        "show crosses and snake",
        "Afficher croix et serpent",
        "Pubblicare gli incroci ed il serpente",
        "Mostrar cruces y serpiente",
        "\xd0\xc1\xd1\xcf\xd5\xd3\xc9\xc1\xd3\xc7 \xd3\xd4\xc1\xd5\xd1\xcf\xd3",  // ΠΑΡΟΥΣΙΑΣΗ ΣΤΑΥΡΟΣ
        "\xef\xee\xea\xe0\xe7\xe0\xf2\xfc \xea\xf0\xe5\xf1\xf2 \xe8 \xe7\xec\xe5\xfe",  // показать крест и змею
    },
    // StringGrid3 (0, 0)
    {
        "Select",
        "Choix",
        "Scelta",
        "Elegir",
        "\xc5\xd0\xc9\xcb\xcf\xc3\xc7",  // ΕΠΙΛΟΓΗ
        "\xc2\xfb\xe1\xee\xf0",  // Выбор
    },
    // StringGrid3 (1, 0)
    {
        "Texte",
        "Texte",
        "Testo",
        "Texto",
        "\xca\xc5\xc9\xcc\xc5\xcd\xcf",  // ΚΕΙΜΕΝΟ
        "\xd2\xe5\xea\xf1\xf2",  // Текст
    },
    // StringGrid3 (2, 0)
    {
        "Fonts",
        "Police",
        "Carattere",
        "Fuente",
        "\xc3\xd1\xc1\xcc\xcc\xc1\xd4\xc1",  // ΓΡΑΜΜΑΤΑ
        "\xd8\xf0\xe8\xf4\xf2",  // Шрифт
    },
    // StringGrid3 (3, 0)
    {
        "Size",
        "Taille",
        "Misura",
        "Tama\xf1o",  // Tamaño
        "\xcc\xc5\xc3\xc5\xc8\xcf\xd3",  // ΜΕΓΕΘΟΣ
        "\xd0\xe0\xe7\xec\xe5\xf0",  // Размер
    },
    // StringGrid3 (4, 0)
    {
        "Color",
        "Couleur",
        "Colore",
        "Color",
        "\xd7\xd1\xd9\xcc\xc1",  // ΧΡΩΜΑ
        "\xd6\xe2\xe5\xf2",  // Цвет
    },
    // StringGrid3 (5, 0)
    {
        "Offset",
        "\xc9" "cart",  // Écart
        "Scarto",
        "Margen",
        "\xc8\xc5\xd3\xc7",  // ΘΕΣΗ
        "\xd1\xe4\xe2\xe8\xe3",  // Сдвиг
    },
    // StringGrid3 (6, 0)
    {
        "Speed",
        "Vitesse",
        "Velocit\xe0",  // Velocità
        "Velocidad",
        "\xd4\xe1\xf7\xfd\xf4\xe7\xf4\xe1",  // Ταχύτητα
        "\xd1\xea\xee\xf0\xee\xf1\xf2\xfc",  // Скорость
    },
    // StringGrid3 (7, 0)
    {
        "Preview",
        "Aper\xe7u",  // Aperçu
        "Anteprima",
        "Vista",
        "\xd0\xf1\xef\xe2\xef\xeb\xde",  // Προβολή
        "\xcf\xf0\xee\xf1\xec\xee\xf2\xf0",  // Просмотр
    },
    // ComboBox4 item 0
    {
        "Yes",
        "Oui",
        "S\xec",  // Sì
        "S\xed",  // Sí
        "\xcd\xc1\xc9",  // ΝΑΙ
        "\xc4\xe0",  // Да
    },
    // ComboBox4 item 1
    {
        "No",
        "Non",
        "No",
        "No",
        "\xcf\xd7\xc9",  // ΟΧΙ
        "\xcd\xe5\xf2",  // Нет
    },
    // hint of StringGrid1
    {
        "Double clic on the animation's name in order to see it",
        "Double-cliquer sur le nom de l'animation pour la voir",
        "Doppio click sul nome dell'animazione per vederla",
        "Doble clic en el nombre de la animaci\xf3n para verla",  // Doble clic en el nombre de la animación para verla
        "\xca\xdc\xed\xf4\xe5 \xe4\xe9\xf0\xeb\xfc \xea\xeb\xe9\xea \xf3\xf4\xef \xfc\xed\xef\xec\xe1 \xf4\xe7\xf2 \xea\xe9\xed\xef\xfd\xec\xe5\xed\xe7\xf2 \xe5\xe9\xea\xfc\xed\xe1\xf2 \xe3\xe9\xe1 \xed\xe1 \xf4\xe7 \xe4\xe5\xdf\xf4\xe5",  // Κάντε διπλό κλικ στο όνομα της κινούμενης εικόνας για να τη δείτε
        "\xc4\xe2\xe0\xe6\xe4\xfb \xf9\xe5\xeb\xea\xed\xe8\xf2\xe5 \xef\xee \xe8\xec\xe5\xed\xe8 \xe0\xed\xe8\xec\xe0\xf6\xe8\xe8, \xf7\xf2\xee\xe1\xfb \xe5\xb8 \xf3\xe2\xe8\xe4\xe5\xf2\xfc",  // Дважды щелкните по имени анимации, чтобы её увидеть
    },
    // Label27
    {
        "Double clic Close",
        "Double cliquer pour fermer",
        "Doppio click per chiudere",
        "Doble clic para Cerrar",
        "\xca\xdc\xed\xf4\xe5 \xe4\xe9\xf0\xeb\xfc \xea\xeb\xe9\xea \xf3\xf4\xef \xea\xef\xf5\xec\xf0\xdf \xca\xeb\xe5\xdf\xf3\xe9\xec\xef",  // Κάντε διπλό κλικ στο κουμπί Κλείσιμο
        "\xc4\xe2\xe0\xe6\xe4\xfb \xf9\xe5\xeb\xea\xed\xe8\xf2\xe5 \xc7\xe0\xea\xf0\xfb\xf2\xfc",  // Дважды щелкните Закрыть
    },
    // Label7
    {
        " N\xb0 of loop",  //  N° of loop
        " N\xb0 de boucles",  //  N° de boucles
        " N\xb0 di cicli",  //  N° di cicli
        " N\xb0 de bucles",  //  N° de bucles
        " \xc1\xd1. \xc5\xd0\xc1\xcd\xc1\xcb\xc7\xd8\xc5\xd9\xcd",  //  ΑΡ. ΕΠΑΝΑΛΗΨΕΩΝ
        " \xd7\xe8\xf1\xeb\xee \xef\xee\xe2\xf2\xee\xf0\xee\xe2",  //  Число повторов
    },
    // Label8
    {
        "speed",
        "vitesse",
        "velocit\xe0",  // velocità
        "velocidad",
        "\xf4\xe1\xf7\xfd\xf4\xe7\xf4\xe1",  // ταχύτητα
        "\xf1\xea\xee\xf0\xee\xf1\xf2\xfc",  // скорость
    },
    // Label9
    {
        "parking",
        "parking",
        "parcheggio",
        "aparcamiento",
        "\xf3\xf4\xdc\xe8\xec\xe5\xf5\xf3\xe7",  // στάθμευση
        "\xef\xe0\xf0\xea\xee\xe2\xea\xe0",  // парковка
    },
    // Label10
    {
        "Arrows to the plate",
        "Fl\xe8" "ches vers la plaque",  // Flèches vers la plaque
        "Frecce verso la piastra",
        "Flechas hacia la placa",
        "\xc2\xdd\xeb\xe7 \xf0\xf1\xef\xf2 \xf4\xe7\xed \xf0\xeb\xdc\xea\xe1",  // Βέλη προς την πλάκα
        "\xd1\xf2\xf0\xe5\xeb\xea\xe8 \xea \xf2\xe0\xe1\xeb\xe8\xf7\xea\xe5",  // Стрелки к табличке
    },
    // Label11
    {
        "Arrows to outside",
        "Fl\xe8" "ches vers l'ext\xe9rieur",  // Flèches vers l'extérieur
        "Frecce verso l'esterno",
        "Flechas hacia fuera",
        "\xc2\xdd\xeb\xe7 \xf0\xf1\xef\xf2 \xf4\xe1 \xdd\xee\xf9",  // Βέλη προς τα έξω
        "\xd1\xf2\xf0\xe5\xeb\xea\xe8 \xed\xe0\xf0\xf3\xe6\xf3",  // Стрелки наружу
    },
    // File menu
    {
        "File",
        "Fichier",
        "Schedario",
        "Fichero",
        "\xc1\xd1\xd7\xc5\xc9\xcf",  // ΑΡΧΕΙΟ
        "\xd4\xe0\xe9\xeb",  // Файл
    },
    // File > item 0
    {
        "New Play Project",
        "Nouveau",
        "Nuovo",
        "Nuevo",
        "\xcd\xc5\xcf \xc8\xc5\xcc\xc1",  // ΝΕΟ ΘΕΜΑ
        "\xcd\xee\xe2\xfb\xe9 \xef\xeb\xfd\xe9\xeb\xe8\xf1\xf2",  // Новый плэйлист
    },
    // File > item 2
    {
        "Open Play Project",
        "Ouvrir",
        "Aprire",
        "Abrir",
        "\xc1\xcd\xcf\xc9\xc3\xcc\xc1 \xc8\xc5\xcc\xc1\xd4\xcf\xd3",  // ΑΝΟΙΓΜΑ ΘΕΜΑΤΟΣ
        "\xce\xf2\xea\xf0\xfb\xf2\xfc \xef\xeb\xfd\xe9\xeb\xe8\xf1\xf2",  // Открыть плэйлист
    },
    // File > item 3
    {
        "Save Play Project",
        "Enregistrer",
        "Registrare",
        "Guardar",
        "\xc1\xd0\xcf\xc8\xc7\xca\xc5\xd5\xd3\xc7 \xc8\xc5\xcc\xc1\xd4\xcf\xd3",  // ΑΠΟΘΗΚΕΥΣΗ ΘΕΜΑΤΟΣ
        "\xd1\xee\xf5\xf0\xe0\xed\xe8\xf2\xfc \xef\xeb\xfd\xe9\xeb\xe8\xf1\xf2 \xea\xe0\xea",  // Сохранить плэйлист как
    },
    // File > item 4
    {
        "Save Play Project As",
        "Enregistrer sous",
        "Registrare con nome",
        "Guardar como",
        "\xc1\xd0\xcf\xc8\xc7\xca\xc5\xd5\xd3\xc7 \xc8\xc5\xcc\xc1\xd4\xcf\xd3 \xd9\xd3",  // ΑΠΟΘΗΚΕΥΣΗ ΘΕΜΑΤΟΣ ΩΣ
        "\xd1\xee\xf5\xf0\xe0\xed\xe8\xf2\xfc \xef\xeb\xfd\xe9\xeb\xe8\xf1\xf2 \xef\xee\xe4 \xe8\xec\xe5\xed\xe5\xec",  // Сохранить плэйлист под именем
    },
    // File > item 6
    {
        "Exit",
        "Quitter",
        "Uscire",
        "Salir",
        "\xc5\xce\xcf\xc4\xcf\xd3",  // ΕΞΟΔΟΣ
        "\xc2\xfb\xf5\xee\xe4",  // Выход
    },
    // Control menu
    {
        "Control",
        "Contr\xf4le",  // Contrôle
        "Controllo",
        "Control",
        "\xc5\xcb\xc5\xc3\xd7\xcf\xd3",  // ΕΛΕΓΧΟΣ
        "\xd3\xef\xf0\xe0\xe2\xeb\xe5\xed\xe8\xe5",  // Управление
    },
    // Control > item 0
    {
        "Send",
        "Envoi",
        "Inviare",
        "Enviar",
        "\xc1\xd0\xcf\xd3\xd4\xcf\xcb\xc7",  // ΑΠΟΣΤΟΛΗ
        "\xc7\xe0\xe3\xf0\xf3\xe7\xe8\xf2\xfc",  // Загрузить
    },
    // Control > item 2
    {
        "Sync Time",
        "Synchroniser heure",
        "Sincronizzare ora",
        "Sincronizar hora",
        "\xd3\xd5\xc3\xd7\xd1\xcf\xcd\xc9\xd3\xcc\xcf\xd3",  // ΣΥΓΧΡΟΝΙΣΜΟΣ
        "\xd1\xe8\xed\xf5\xf0\xee\xed\xe8\xe7\xe0\xf6\xe8\xff \xe2\xf0\xe5\xec\xe5\xed\xe8",  // Синхронизация времени
    },
    // Control > item 3
    {
        "Set Bright",
        "R\xe9gler la luminosit\xe9",  // Régler la luminosité
        "Regolare luminosit\xe0",  // Regolare luminosità
        "Ajustar luminosidad",
        "\xca\xc1\xc8\xcf\xd1\xc9\xd3\xcc\xcf\xd3 \xd6\xd9\xd4\xc5\xc9\xcd\xcf\xd4\xc7\xd4\xc1\xd3",  // ΚΑΘΟΡΙΣΜΟΣ ΦΩΤΕΙΝΟΤΗΤΑΣ
        "\xd3\xf1\xf2\xe0\xed\xee\xe2\xe8\xf2\xfc \xff\xf0\xea\xee\xf1\xf2\xfc",  // Установить яркость
    },
    // Control > item 5
    {
        "Open/Close",
        "Ouvrir/Fermer",
        "Aprire/Chiudere",
        "Abrir/Cerrar",
        "\xc1\xcd\xcf\xc9\xd7\xd4\xcf/\xca\xcb\xc5\xc9\xd3\xd4\xcf",  // ΑΝΟΙΧΤΟ/ΚΛΕΙΣΤΟ
        "\xc7\xe0\xe4\xe0\xf2\xfc \xf0\xe0\xf1\xef\xe8\xf1\xe0\xed\xe8\xe5",  // Задать расписание
    },
    // Language menu
    {
        "Language",
        "Langue",
        "Lingua",
        "Idioma",
        "\xc3\xcb\xd9\xd3\xd3\xc1",  // ΓΛΩΣΣΑ
        "\xdf\xe7\xfb\xea",  // Язык
    },
    // Language > item 0
    {
        "English",
        "Anglais",
        "Inglese",
        "Ingl\xe9s",  // Inglés
        "\xc1\xe3\xe3\xeb\xe9\xea\xdc",  // Αγγλικά
        "\xc0\xed\xe3\xeb\xe8\xe9\xf1\xea\xe8\xe9",  // Английский
    },
    // Language > item 1
    {
        "French",
        "Fran\xe7" "ais",  // Français
        "Francese",
        "Franc\xe9s",  // Francés
        "\xc3\xe1\xeb\xeb\xe9\xea\xdc",  // Γαλλικά
        "\xd4\xf0\xe0\xed\xf6\xf3\xe7\xf1\xea\xe8\xe9",  // Французский
    },
    // Language > item 2
    {
        "Italian",
        "Italien",
        "Italiano",
        "Italiano",
        "\xc9\xf4\xe1\xeb\xe9\xea\xdc",  // Ιταλικά
        "\xc8\xf2\xe0\xeb\xfc\xff\xed\xf1\xea\xe8\xe9",  // Итальянский
    },
    // Language > item 3
    {
        "Spanish",
        "Espagnol",
        "Spagnolo",
        "Espa\xf1ol",  // Español
        "\xc9\xf3\xf0\xe1\xed\xe9\xea\xdc",  // Ισπανικά
        "\xc8\xf1\xef\xe0\xed\xf1\xea\xe8\xe9",  // Испанский
    },
    // Language > item 4
    {
        "Greece",
        "Greece",
        "la Grece",
        "Grecia",
        "\xc5\xeb\xeb\xdc\xe4\xe1",  // Ελλάδα
        "\xc3\xf0\xe5\xf7\xe5\xf1\xea\xe8\xe9",  // Греческий
    },
    // Language > item 5
    {
        "Russia",
        "Russie",
        "Russia",
        "Rusia",
        "\xd1\xf9\xf3\xdf\xe1",  // Ρωσία
        "\xd0\xf3\xf1\xf1\xea\xe8\xe9",  // Русский
    },
    // ToolButton1
    {
        "New",
        "Nouveau",
        "Nuovo",
        "Nuevo",
        "\xcd\xc5\xcf",  // ΝΕΟ
        "\xcd\xee\xe2\xfb\xe9",  // Новый
    },
    // ToolButton2
    {
        "Open",
        "Ouvrir",
        "Aprire",
        "Abrir",
        "\xc1\xcd\xcf\xc9\xc3\xcc\xc1",  // ΑΝΟΙΓΜΑ
        "\xce\xf2\xea\xf0\xfb\xf2\xfc",  // Открыть
    },
    // ToolButton3
    {
        "Save",
        "Enregistrer",
        "Registrare",
        "Guardar",
        "\xc1\xd0\xcf\xc8\xc7\xca\xc5\xd5\xd3\xc7",  // ΑΠΟΘΗΚΕΥΣΗ
        "\xd1\xee\xf5\xf0\xe0\xed\xe8\xf2\xfc",  // Сохранить
    },
    // ToolButton4
    {
        "Send",
        "Envoi",
        "Inviare",
        "Enviar",
        "\xc1\xd0\xcf\xd3\xd4\xcf\xcb\xc7",  // ΑΠΟΣΤΟΛΗ
        "\xc7\xe0\xe3\xf0\xf3\xe7\xe8\xf2\xfc",  // Загрузить
    },
    // ToolButton6
    {
        "Time",
        "Heure",
        "Ora",
        "Hora",
        "\xd9\xd1\xc1",  // ΩΡΑ
        "\xc2\xf0\xe5\xec\xff",  // Время
    },
    // ToolButton5
    {
        "Bright",
        "Lumi\xe8re",  // Lumière
        "Luce",
        "Brillo",
        "\xd6\xd9\xd4\xc5\xc9\xcd\xcf\xd4\xc7\xd4\xc1",  // ΦΩΤΕΙΝΟΤΗΤΑ
        "\xdf\xf0\xea\xee\xf1\xf2\xfc",  // Яркость
    },
    // ToolButton7
    {
        "O/C",
        "O/F",
        "A/C",
        "A/C",
        "\xc1\xcd\xcf\xc9\xd7\xd4\xcf/\xca\xcb\xc5\xc9\xd3\xd4\xcf",  // ΑΝΟΙΧΤΟ/ΚΛΕΙΣΤΟ
        "\xd0\xe0\xf1\xef\xe8\xf1\xe0\xed\xe8\xe5",  // Расписание
    },
};
// clang-format on

QString WindowString(WindowText text, int language) {
    const int row = int(text);
    if (row < 0 || row >= kWindowTexts) return {};
    const int column = BuiltInLanguage(language);
    return BuiltInText(WindowTexts[row][column], column);
}

}  // namespace glimora
