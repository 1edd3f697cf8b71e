<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU" sourcelanguage="en">
<context>
    <name>BatchDetector</name>
    <message>
        <source>%1 of %2 panoramas could not be written.</source>
        <translation>Не удалось записать %1 из %2 панорам.</translation>
    </message>
    <message>
        <source>Panorama %1 of %2</source>
        <translation>Панорама %1 из %2</translation>
    </message>
    <message numerus="yes">
        <source>Found %n panorama(s)</source>
        <translation>
            <numerusform>Найдена %n панорама</numerusform>
            <numerusform>Найдено %n панорамы</numerusform>
            <numerusform>Найдено %n панорам</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>No panorama in %1: no two of its %n photo(s) overlap as a panorama&apos;s do.</source>
        <translation>
            <numerusform>Нет панорамы в %1: ни одна пара из %n фотографии не перекрывается, как в панораме.</numerusform>
            <numerusform>Нет панорамы в %1: ни одна пара из %n фотографий не перекрывается, как в панораме.</numerusform>
            <numerusform>Нет панорамы в %1: ни одна пара из %n фотографий не перекрывается, как в панораме.</numerusform>
        </translation>
    </message>
    <message>
        <source>Left out %1: it is not a photo that can be read.</source>
        <translation>%1 пропущен: это не фотография, которую можно прочитать.</translation>
    </message>
    <message>
        <source>Comparing photos</source>
        <translation>Сравнение фотографий</translation>
    </message>
    <message>
        <source>Reading photos</source>
        <translation>Чтение фотографий</translation>
    </message>
    <message numerus="yes">
        <source>Looking for panoramas among %n photo(s)</source>
        <translation>
            <numerusform>Поиск панорам среди %n фотографии</numerusform>
            <numerusform>Поиск панорам среди %n фотографий</numerusform>
            <numerusform>Поиск панорам среди %n фотографий</numerusform>
        </translation>
    </message>
    <message>
        <source>No folder %1 to write the panoramas into.</source>
        <translation>Нет папки %1 для записи панорам.</translation>
    </message>
    <message>
        <source>No folder %1.</source>
        <translation>Нет папки %1.</translation>
    </message>
</context>
<context>
    <name>AdjustPanel</name>
    <message>
        <source>Plane</source>
        <translation>Плоская</translation>
    </message>
    <message>
        <source>Cylindrical</source>
        <translation>Цилиндрическая</translation>
    </message>
    <message>
        <source>Spherical</source>
        <translation>Сферическая</translation>
    </message>
    <message>
        <source>Fisheye</source>
        <translation>Рыбий глаз</translation>
    </message>
    <message>
        <source>Stereographic</source>
        <translation>Стереографическая</translation>
    </message>
    <message>
        <source>Mercator</source>
        <translation>Меркатор</translation>
    </message>
    <message>
        <source>Panini</source>
        <translation>Панини</translation>
    </message>
    <message>
        <source>Level</source>
        <translation>Выровнять</translation>
    </message>
    <message>
        <source>Level the horizon from the cameras</source>
        <translation>Выровнять горизонт по камерам</translation>
    </message>
    <message>
        <source>Turn Left</source>
        <translation>Повернуть влево</translation>
    </message>
    <message>
        <source>Turn Right</source>
        <translation>Повернуть вправо</translation>
    </message>
    <message>
        <source>Fit</source>
        <translation>Вписать</translation>
    </message>
    <message>
        <source>Centre the photos and fit the surface to them</source>
        <translation>Отцентрировать фотографии и подогнать к ним поверхность</translation>
    </message>
    <message>
        <source>Straighten</source>
        <translation>Выпрямить</translation>
    </message>
    <message>
        <source>Draw a line along something that should be level or upright</source>
        <translation>Проведите линию вдоль того, что должно быть горизонтальным или вертикальным</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>Применить</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>Surface:</source>
        <translation>Поверхность:</translation>
    </message>
    <message>
        <source>Yaw:</source>
        <translation>Рыскание:</translation>
    </message>
    <message>
        <source>Pitch:</source>
        <translation>Тангаж:</translation>
    </message>
    <message>
        <source>Roll:</source>
        <translation>Крен:</translation>
    </message>
</context>
<context>
    <name>BatchStitcher</name>
    <message>
        <source>Wrote %1: %2 x %3 pixels from %4 of %5 photos.</source>
        <translation>Записан %1: %2 x %3 пикселей из %4 фотографий из %5.</translation>
    </message>
    <message>
        <source>Reading %1 photos</source>
        <translation>Чтение фотографий: %1</translation>
    </message>
    <message>
        <source>Left out %1: it overlaps none of the others.</source>
        <translation>%1 пропущена: она не перекрывается ни с одной из остальных.</translation>
    </message>
    <message>
        <source>Left out %1: it is too small.</source>
        <translation>%1 пропущена: она слишком мала.</translation>
    </message>
    <message>
        <source>Left out %1: it holds too little texture to match.</source>
        <translation>%1 пропущена: в ней слишком мало деталей для сопоставления.</translation>
    </message>
    <message>
        <source>Left out %1: the overlap found with the others is too small.</source>
        <translation>%1 пропущена: найденное перекрытие с другими слишком мало.</translation>
    </message>
    <message>
        <source>Left out %1: its matches with another photo fail the geometric check.</source>
        <translation>%1 пропущена: её совпадения с другой фотографией не прошли геометрическую проверку.</translation>
    </message>
    <message>
        <source>Left out %1: it overlaps only photos that are left out too.</source>
        <translation>%1 пропущена: она перекрывается только с фотографиями, которые тоже пропущены.</translation>
    </message>
    <message>
        <source>The filled area is too thin to crop to: writing the whole panorama.</source>
        <translation>Заполненная область слишком узкая для обрезки: записывается вся панорама.</translation>
    </message>
    <message>
        <source>Finding features (%1 of %2)</source>
        <translation>Поиск особых точек (%1 из %2)</translation>
    </message>
    <message>
        <source>Comparing photos (pair %1 of %2)</source>
        <translation>Сравнение фотографий (пара %1 из %2)</translation>
    </message>
    <message>
        <source>Matching photos (pair %1 of %2)</source>
        <translation>Сопоставление фотографий (пара %1 из %2)</translation>
    </message>
    <message>
        <source>Estimating cameras</source>
        <translation>Оценка положения камер</translation>
    </message>
    <message>
        <source>Finding seams</source>
        <translation>Поиск швов</translation>
    </message>
    <message>
        <source>Blending (%1 of %2)</source>
        <translation>Смешивание (%1 из %2)</translation>
    </message>
    <message>
        <source>Reading the project %1</source>
        <translation>Чтение проекта %1</translation>
    </message>
    <message>
        <source>Saved the project %1.</source>
        <translation>Проект %1 сохранён.</translation>
    </message>
    <message>
        <source>Left out %1.</source>
        <translation>%1 пропущена.</translation>
    </message>
    <message>
        <source>Left out %1: it is a copy of %2.</source>
        <translation>%1 пропущена: это копия %2.</translation>
    </message>
</context>
<context>
    <name>ColourProfile</name>
    <message>
        <source>The colour profile of %1 cannot be used: its colours are taken as sRGB.</source>
        <translation>Цветовой профиль %1 нельзя использовать: его цвета считаются цветами sRGB.</translation>
    </message>
    <message numerus="yes">
        <source>The colour profiles of %n photos cannot be used: their colours are taken as sRGB.</source>
        <translation>
            <numerusform>Цветовой профиль %n фотографии нельзя использовать: её цвета считаются цветами sRGB.</numerusform>
            <numerusform>Цветовые профили %n фотографий нельзя использовать: их цвета считаются цветами sRGB.</numerusform>
            <numerusform>Цветовые профили %n фотографий нельзя использовать: их цвета считаются цветами sRGB.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>CommandLine</name>
    <message>
        <source>-o with --detect needs --stitch.</source>
        <translation>-o с --detect требует --stitch.</translation>
    </message>
    <message>
        <source>--stitch --detect needs the folder to write into: -o FOLDER.</source>
        <translation>Для --stitch --detect нужна папка для записи: -o ПАПКА.</translation>
    </message>
    <message>
        <source>--detect takes a folder, not photos.</source>
        <translation>--detect принимает папку, а не фотографии.</translation>
    </message>
    <message>
        <source>folder</source>
        <translation>папка</translation>
    </message>
    <message>
        <source>Find the panoramas among the photos in &lt;folder&gt; and print them, one line per panorama with its photos separated by tabs, then one line per other photo; with --stitch, write each panorama into the -o folder.</source>
        <translation>Найти панорамы среди фотографий в &lt;папка&gt; и вывести их: по строке на панораму с фотографиями через табуляцию, затем по строке на каждую другую фотографию; с --stitch записать каждую панораму в папку -o.</translation>
    </message>
    <message>
        <source>Stitch the photos into a panorama without opening a window.</source>
        <translation>Склеить фотографии в панораму, не открывая окна.</translation>
    </message>
    <message>
        <source>file</source>
        <translation>файл</translation>
    </message>
    <message>
        <source>key</source>
        <translation>поверхность</translation>
    </message>
    <message>
        <source>Keep the whole panorama instead of cropping it to the largest filled rectangle.</source>
        <translation>Сохранить всю панораму, не обрезая её до наибольшего заполненного прямоугольника.</translation>
    </message>
    <message>
        <source>JPEG quality from 10 to 100 (default: 80).</source>
        <translation>Качество JPEG от 10 до 100 (по умолчанию 80).</translation>
    </message>
    <message>
        <source>quality</source>
        <translation>качество</translation>
    </message>
    <message>
        <source>Joins overlapping photographs into one panorama.</source>
        <translation>Склеивает перекрывающиеся фотографии в одну панораму.</translation>
    </message>
    <message>
        <source>[photo...]</source>
        <translation>[фото...]</translation>
    </message>
    <message>
        <source>--stitch needs the file to write: -o FILE.</source>
        <translation>Для --stitch нужен файл для записи: -o ФАЙЛ.</translation>
    </message>
    <message>
        <source>The quality must be a whole number from 10 to 100.</source>
        <translation>Качество должно быть целым числом от 10 до 100.</translation>
    </message>
    <message>
        <source>Memory a stitch may use, in megabytes (default: what the system has free). Photos too many to match in it, or a panorama too large to compose in it, are refused before the work starts.</source>
        <translation>Память, которую может использовать склейка, в мегабайтах (по умолчанию: сколько свободно в системе). Слишком много фотографий, чтобы сопоставить их в этом объёме, или слишком большая для него панорама отклоняются до начала работы.</translation>
    </message>
    <message>
        <source>megabytes</source>
        <translation>мегабайты</translation>
    </message>
    <message>
        <source>--memory needs a whole number of megabytes, not %1.</source>
        <translation>--memory требует целого числа мегабайт, а не %1.</translation>
    </message>
    <message>
        <source>A panorama needs at least two photos.</source>
        <translation>Для панорамы нужны как минимум две фотографии.</translation>
    </message>
    <message>
        <source>Projection surface: plane, cylindrical, spherical, fisheye, stereographic, mercator or panini (default: spherical; for --project: the project&apos;s).</source>
        <translation>Поверхность проекции: plane, cylindrical, spherical, fisheye, stereographic, mercator или panini (по умолчанию: spherical; с --project: как в проекте).</translation>
    </message>
    <message>
        <source>With --stitch, also save the panorama as a project in &lt;file&gt; (*.lumivane).</source>
        <translation>Вместе с --stitch также сохранить панораму как проект в &lt;file&gt; (*.lumivane).</translation>
    </message>
    <message>
        <source>Draw the panorama of the project &lt;file&gt; without opening a window; the photos are not aligned again.</source>
        <translation>Построить панораму проекта &lt;file&gt; без окна; фотографии заново не выравниваются.</translation>
    </message>
    <message>
        <source>With --project, turn the panorama&apos;s view to &lt;degrees&gt; right (negative: left).</source>
        <translation>С --project повернуть направление взгляда панорамы на &lt;degrees&gt; вправо (отрицательное значение: влево).</translation>
    </message>
    <message>
        <source>degrees</source>
        <translation>градусы</translation>
    </message>
    <message>
        <source>With --project, tilt the view to &lt;degrees&gt; up (negative: down).</source>
        <translation>С --project наклонить взгляд на &lt;degrees&gt; вверх (отрицательное значение: вниз).</translation>
    </message>
    <message>
        <source>With --project, roll the view &lt;degrees&gt; clockwise (negative: anticlockwise).</source>
        <translation>С --project повернуть вид на &lt;degrees&gt; по часовой стрелке (отрицательное значение: против часовой стрелки).</translation>
    </message>
    <message>
        <source>Photos to list in the window, or to stitch with --stitch; or a project (*.lumivane) to open in the window.</source>
        <translation>Фотографии для списка в окне или для склейки с --stitch; либо проект (*.lumivane), который откроется в окне.</translation>
    </message>
    <message>
        <source>Unknown surface %1: use plane, cylindrical, spherical, fisheye, stereographic, mercator or panini.</source>
        <translation>Неизвестная поверхность %1: используйте plane, cylindrical, spherical, fisheye, stereographic, mercator или panini.</translation>
    </message>
    <message>
        <source>--project needs the file to write: -o FILE.</source>
        <translation>Для --project нужен файл для записи: -o ФАЙЛ.</translation>
    </message>
    <message>
        <source>--%1 needs an angle in degrees, not %2.</source>
        <translation>Для --%1 нужен угол в градусах, а не %2.</translation>
    </message>
    <message>
        <source>--project draws the photos its project names: name no photos with it.</source>
        <translation>--project строит панораму из фотографий, указанных в проекте: не указывайте вместе с ним фотографии.</translation>
    </message>
    <message>
        <source>Write the panorama to &lt;file&gt;; its extension names the format (jpg, png, tif or bmp). A file that exists is not replaced without --force, and never one of the photos. With --detect, the folder to write the panoramas into.</source>
        <translation>Записать панораму в &lt;файл&gt;; расширение задаёт формат (jpg, png, tif или bmp). Существующий файл заменяется только с --force, а одна из фотографий — никогда. С --detect — папка для записи панорам.</translation>
    </message>
    <message>
        <source>Replace output files that exist already (the panorama, the project, or with --detect the panoramas). A photo being read, a link, a folder or anything else but a plain file is never replaced.</source>
        <translation>Заменять уже существующие выходные файлы (панораму, проект или, с --detect, панорамы). Читаемая фотография, ссылка, папка и всё, что не является обычным файлом, никогда не заменяются.</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>Add Images</source>
        <translation>Добавить изображения</translation>
    </message>
    <message>
        <source>Add images</source>
        <translation>Добавить изображения</translation>
    </message>
    <message>
        <source>Remove Selected Image</source>
        <translation>Удалить выбранное изображение</translation>
    </message>
    <message>
        <source>Remove selected file from the list</source>
        <translation>Удалить выбранный файл из списка</translation>
    </message>
    <message>
        <source>Clear List</source>
        <translation>Очистить список</translation>
    </message>
    <message>
        <source>Remove all files from the list</source>
        <translation>Удалить все файлы из списка</translation>
    </message>
    <message>
        <source>Save As...</source>
        <translation>Сохранить как...</translation>
    </message>
    <message>
        <source>Save the image under a new name</source>
        <translation>Сохранить изображение под новым именем</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Закрыть</translation>
    </message>
    <message>
        <source>Close this image</source>
        <translation>Закрыть это изображение</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Выход</translation>
    </message>
    <message>
        <source>Exit the application</source>
        <translation>Выйти из приложения</translation>
    </message>
    <message>
        <source>Copy to Clipboard</source>
        <translation>Копировать в буфер обмена</translation>
    </message>
    <message>
        <source>Copy image to clipboard</source>
        <translation>Копировать изображение в буфер обмена</translation>
    </message>
    <message>
        <source>Stitch</source>
        <translation>Склеить</translation>
    </message>
    <message>
        <source>Crop</source>
        <translation>Обрезать</translation>
    </message>
    <message>
        <source>Zoom In</source>
        <translation>Увеличить</translation>
    </message>
    <message>
        <source>Normal View</source>
        <translation>Обычный масштаб</translation>
    </message>
    <message>
        <source>Zoom Out</source>
        <translation>Уменьшить</translation>
    </message>
    <message>
        <source>Zoom to Fit</source>
        <translation>По размеру окна</translation>
    </message>
    <message>
        <source>About</source>
        <translation>О программе</translation>
    </message>
    <message>
        <source>Show the application&apos;s About box</source>
        <translation>Показать сведения о программе</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Справка</translation>
    </message>
    <message>
        <source>Show the application&apos;s Help</source>
        <translation>Показать справку по программе</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Файл</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Правка</translation>
    </message>
    <message>
        <source>View</source>
        <translation>Вид</translation>
    </message>
    <message>
        <source>Images</source>
        <translation>Изображения</translation>
    </message>
    <message>
        <source>Ready</source>
        <translation>Готово</translation>
    </message>
    <message>
        <source>Open Image</source>
        <translation>Открыть изображение</translation>
    </message>
    <message>
        <source>Cannot read file %1.</source>
        <translation>Невозможно прочитать файл %1.</translation>
    </message>
    <message>
        <source>Stitching...</source>
        <translation>Склейка изображений...</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>Cannot stitch, not enough key points.</source>
        <translation>Невозможно склеить: недостаточно ключевых точек.</translation>
    </message>
    <message>
        <source>Cannot stitch, not enough memory for a panorama this large.</source>
        <translation>Невозможно склеить: недостаточно памяти для такой большой панорамы.</translation>
    </message>
    <message>
        <source>Cannot stitch, not enough free disk space for a panorama this large: it needs %1 in %2.</source>
        <translation>Невозможно склеить: недостаточно свободного места на диске для такой большой панорамы: нужно %1 в %2.</translation>
    </message>
    <message>
        <source>Cannot stitch, the panorama is too large.</source>
        <translation>Невозможно склеить: панорама слишком большая.</translation>
    </message>
    <message>
        <source>Cannot stitch, matching this many photos at once would need about %L1 MB of memory, more than the %L2 MB free. Stitch them in smaller sets.</source>
        <translation>Невозможно склеить: сопоставление стольких фотографий сразу потребовало бы около %L1 МБ памяти, больше свободных %L2 МБ. Склейте их меньшими наборами.</translation>
    </message>
    <message>
        <source>Cannot stitch, the stitching library failed: %1</source>
        <translation>Невозможно склеить: ошибка библиотеки склейки: %1</translation>
    </message>
    <message>
        <source>Save As</source>
        <translation>Сохранить как</translation>
    </message>
    <message>
        <source>Cannot write file %1.</source>
        <translation>Невозможно записать файл %1.</translation>
    </message>
    <message>
        <source>File saved</source>
        <translation>Файл сохранен</translation>
    </message>
    <message>
        <source>The image has been modified.
Do you want to save your changes?</source>
        <translation>Изображение было изменено.
Сохранить изменения?</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Да</translation>
    </message>
    <message>
        <source>No</source>
        <translation>Нет</translation>
    </message>
    <message>
        <source>%1 × %2 pixels</source>
        <translation>%1 × %2 пикс.</translation>
    </message>
    <message numerus="yes">
        <source>%n photo(s)</source>
        <translation>
            <numerusform>%n фотография</numerusform>
            <numerusform>%n фотографии</numerusform>
            <numerusform>%n фотографий</numerusform>
        </translation>
    </message>
    <message>
        <source>%1%</source>
        <translation>%1&#xa0;%</translation>
    </message>
    <message>
        <source>Stop Loading</source>
        <translation>Остановить загрузку</translation>
    </message>
    <message>
        <source>Stop adding photos; those already listed stay</source>
        <translation>Прекратить добавление фотографий; уже добавленные останутся в списке</translation>
    </message>
    <message>
        <source>Loading photos: %1 of %2</source>
        <translation>Загрузка фотографий: %1 из %2</translation>
    </message>
    <message>
        <source>Loading stopped</source>
        <translation>Загрузка остановлена</translation>
    </message>
    <message>
        <source>Cancelling...</source>
        <translation>Отмена...</translation>
    </message>
    <message>
        <source>Finding features (%1 of %2)</source>
        <translation>Поиск особых точек (%1 из %2)</translation>
    </message>
    <message>
        <source>Comparing photos (pair %1 of %2)</source>
        <translation>Сравнение фотографий (пара %1 из %2)</translation>
    </message>
    <message>
        <source>Matching photos (pair %1 of %2)</source>
        <translation>Сопоставление фотографий (пара %1 из %2)</translation>
    </message>
    <message>
        <source>Estimating cameras</source>
        <translation>Оценка положения камер</translation>
    </message>
    <message>
        <source>Finding seams</source>
        <translation>Поиск швов</translation>
    </message>
    <message>
        <source>Blending (%1 of %2)</source>
        <translation>Смешивание (%1 из %2)</translation>
    </message>
    <message>
        <source>Stitched %1 of %2 photos.</source>
        <translation>Сшито фотографий: %1 из %2.</translation>
    </message>
    <message>
        <source>The crop starts on the whole panorama: the filled area would keep less than half of it.</source>
        <translation>Обрезка начинается со всей панорамы: заполненная область сохранила бы меньше её половины.</translation>
    </message>
    <message>
        <source>Not in the panorama: it overlaps none of the others</source>
        <translation>Не вошла в панораму: не перекрывается ни с одной из остальных</translation>
    </message>
    <message>
        <source>Not in the panorama: it is too small to match (less than %1 pixels on a side)</source>
        <translation>Не вошла в панораму: слишком мала для сопоставления (меньше %1 пикселей по одной из сторон)</translation>
    </message>
    <message>
        <source>Not in the panorama: it holds too little texture to match (sky, water or a plain wall)</source>
        <translation>Не вошла в панораму: в ней слишком мало деталей для сопоставления (небо, вода или гладкая стена)</translation>
    </message>
    <message>
        <source>Not in the panorama: the overlap found with the others is too small to place it</source>
        <translation>Не вошла в панораму: найденное перекрытие с другими слишком мало, чтобы её разместить</translation>
    </message>
    <message>
        <source>Not in the panorama: it matched another photo, but the matches do not fit a turn of the camera</source>
        <translation>Не вошла в панораму: она совпала с другой фотографией, но совпадения не соответствуют повороту камеры</translation>
    </message>
    <message>
        <source>Not in the panorama: it overlaps only photos that are left out too</source>
        <translation>Не вошла в панораму: она перекрывается только с фотографиями, которые тоже не вошли</translation>
    </message>
    <message>
        <source>A panorama is being stitched.
Do you want to cancel it and close?</source>
        <translation>Идёт сшивка панорамы.
Отменить её и закрыть программу?</translation>
    </message>
    <message>
        <source>The settings will not be saved: %1 is locked or cannot be read.</source>
        <translation>Настройки не будут сохранены: файл %1 заблокирован или недоступен для чтения.</translation>
    </message>
    <message>
        <source>The help page is not installed.</source>
        <translation>Страница справки не установлена.</translation>
    </message>
    <message>
        <source>Untitled panorama</source>
        <translation>Панорама без названия</translation>
    </message>
    <message>
        <source>The panorama has not been saved.
Do you want to save it?</source>
        <translation>Панорама ещё не сохранена.
Сохранить её?</translation>
    </message>
    <message>
        <source>%1 × %2 of %3 × %4 pixels</source>
        <translation>%1 × %2 из %3 × %4 пикселей</translation>
    </message>
    <message>
        <source>Lumivane projects (*.%1)</source>
        <translation>Проекты Lumivane (*.%1)</translation>
    </message>
    <message>
        <source>Save Project</source>
        <translation>Сохранить проект</translation>
    </message>
    <message>
        <source>Project saved</source>
        <translation>Проект сохранён</translation>
    </message>
    <message>
        <source>Open Project</source>
        <translation>Открыть проект</translation>
    </message>
    <message>
        <source>Opening project...</source>
        <translation>Открытие проекта...</translation>
    </message>
    <message>
        <source>Not in the panorama the project was saved with</source>
        <translation>Не входит в панораму, с которой был сохранён проект</translation>
    </message>
    <message>
        <source>Opened project %1.</source>
        <translation>Открыт проект %1.</translation>
    </message>
    <message>
        <source>Open Project...</source>
        <translation>Открыть проект...</translation>
    </message>
    <message>
        <source>Open a saved project and draw its panorama</source>
        <translation>Открыть сохранённый проект и построить его панораму</translation>
    </message>
    <message>
        <source>Save Project...</source>
        <translation>Сохранить проект...</translation>
    </message>
    <message>
        <source>Save the panorama&apos;s alignment, photos and frame as a project</source>
        <translation>Сохранить выравнивание, фотографии и рамку панорамы как проект</translation>
    </message>
    <message>
        <source>Adjust Panorama</source>
        <translation>Настроить панораму</translation>
    </message>
    <message>
        <source>Turn, level, re-centre or re-project the panorama</source>
        <translation>Повернуть, выровнять, отцентрировать или перепроецировать панораму</translation>
    </message>
    <message>
        <source>Undo Adjustment</source>
        <translation>Отменить настройку</translation>
    </message>
    <message>
        <source>Take back the last applied adjustment</source>
        <translation>Отменить последнюю применённую настройку</translation>
    </message>
    <message>
        <source>Adjust</source>
        <translation>Настройка</translation>
    </message>
    <message>
        <source>Preparing the preview...</source>
        <translation>Подготовка предпросмотра...</translation>
    </message>
    <message>
        <source>Applying the adjustment...</source>
        <translation>Применение настройки...</translation>
    </message>
    <message>
        <source>Drag to re-centre, Shift+drag or right-drag to roll</source>
        <translation>Перетаскивание меняет центр, Shift+перетаскивание или перетаскивание правой кнопкой задаёт крен</translation>
    </message>
    <message>
        <source>About %1 × %2 pixels when applied</source>
        <translation>Около %1 × %2 пикс. после применения</translation>
    </message>
    <message>
        <source>Redo Adjustment</source>
        <translation>Повторить настройку</translation>
    </message>
    <message>
        <source>Apply again the adjustment last taken back</source>
        <translation>Снова применить последнюю отменённую настройку</translation>
    </message>
    <message>
        <source>Left out as copies of other photos in the list: %1.</source>
        <translation>Пропущено как копии других фотографий из списка: %1.</translation>
    </message>
    <message>
        <source>Not in the panorama again: a copy of photo %1 in the list (%2)</source>
        <translation>Не вошла в панораму повторно: копия фотографии %1 из списка (%2)</translation>
    </message>
    <message>
        <source>Cannot stitch, the photos are copies of one another: a panorama needs two different photos.</source>
        <translation>Невозможно склеить: фотографии являются копиями друг друга, а для панорамы нужны две разные фотографии.</translation>
    </message>
    <message>
        <source>Add Folder...</source>
        <translation>Добавить папку...</translation>
    </message>
    <message>
        <source>Add every photo of a folder and find the panoramas among them</source>
        <translation>Добавить все фотографии папки и найти среди них панорамы</translation>
    </message>
    <message>
        <source>Group into Panoramas</source>
        <translation>Группировать по панорамам</translation>
    </message>
    <message>
        <source>Show the photos grouped into the panoramas found among them</source>
        <translation>Показать фотографии, сгруппированные по найденным среди них панорамам</translation>
    </message>
    <message>
        <source>Merge Panoramas</source>
        <translation>Объединить панорамы</translation>
    </message>
    <message>
        <source>Make one panorama of the selected photos and the panoramas they are in</source>
        <translation>Сделать одну панораму из выбранных фотографий и панорам, в которые они входят</translation>
    </message>
    <message>
        <source>Split Panorama</source>
        <translation>Разделить панораму</translation>
    </message>
    <message>
        <source>Make the current photo and those after it in its panorama a panorama of their own</source>
        <translation>Выделить текущую фотографию и следующие за ней в её панораме в отдельную панораму</translation>
    </message>
    <message>
        <source>Stitch All...</source>
        <translation>Склеить все...</translation>
    </message>
    <message>
        <source>Stitch every panorama of the list and save each in a folder</source>
        <translation>Склеить каждую панораму списка и сохранить все в папку</translation>
    </message>
    <message>
        <source>Stop Finding Panoramas</source>
        <translation>Остановить поиск панорам</translation>
    </message>
    <message>
        <source>Stop grouping the photos; they stay in the list</source>
        <translation>Прекратить группировку фотографий; они остаются в списке</translation>
    </message>
    <message>
        <source>Add Folder</source>
        <translation>Добавить папку</translation>
    </message>
    <message>
        <source>No photos in %1.</source>
        <translation>В %1 нет фотографий.</translation>
    </message>
    <message>
        <source>Finding panoramas: reading %1 of %2 photos</source>
        <translation>Поиск панорам: чтение фотографий, %1 из %2</translation>
    </message>
    <message>
        <source>Finding panoramas: comparing %1 of %2 pairs</source>
        <translation>Поиск панорам: сравнение пар, %1 из %2</translation>
    </message>
    <message numerus="yes">
        <source>Found %n panorama(s).</source>
        <translation>
            <numerusform>Найдена %n панорама.</numerusform>
            <numerusform>Найдено %n панорамы.</numerusform>
            <numerusform>Найдено %n панорам.</numerusform>
        </translation>
    </message>
    <message>
        <source>Finding panoramas stopped</source>
        <translation>Поиск панорам остановлен</translation>
    </message>
    <message>
        <source>%1, %2</source>
        <comment>photos, panoramas</comment>
        <translation>%1, %2</translation>
    </message>
    <message numerus="yes">
        <source>%n panorama(s)</source>
        <translation>
            <numerusform>%n панорама</numerusform>
            <numerusform>%n панорамы</numerusform>
            <numerusform>%n панорам</numerusform>
        </translation>
    </message>
    <message>
        <source>Cannot write into the folder %1.</source>
        <translation>Невозможно записать в папку %1.</translation>
    </message>
    <message>
        <source>Panorama %1 of %2</source>
        <translation>Панорама %1 из %2</translation>
    </message>
    <message>
        <source>Panorama %1 (%2): %3</source>
        <translation>Панорама %1 (%2): %3</translation>
    </message>
    <message numerus="yes">
        <source>Wrote %1 of %n panorama(s) to %2.</source>
        <translation>
            <numerusform>Записано панорам: %1 из %n в %2.</numerusform>
            <numerusform>Записано панорам: %1 из %n в %2.</numerusform>
            <numerusform>Записано панорам: %1 из %n в %2.</numerusform>
        </translation>
    </message>
    <message>
        <source>Stitch All was cancelled.</source>
        <translation>Склейка всех панорам отменена.</translation>
    </message>
    <message numerus="yes">
        <source>Wrote %n panorama(s).</source>
        <translation>
            <numerusform>Записана %n панорама.</numerusform>
            <numerusform>Записано %n панорамы.</numerusform>
            <numerusform>Записано %n панорам.</numerusform>
        </translation>
    </message>
    <message>
        <source>A JPEG file holds at most %1 pixels on a side, and this panorama is %2 × %3 pixels. Save it as TIFF instead.</source>
        <translation>Файл JPEG вмещает не более %1 пикселей по стороне, а эта панорама — %2 × %3 пикселей. Сохраните её в формате TIFF.</translation>
    </message>
    <message>
        <source>This panorama is too large to save as %1 (%2 × %3 pixels). Save it as TIFF instead.</source>
        <translation>Эта панорама слишком велика для сохранения в формате %1 (%2 × %3 пикселей). Сохраните её в формате TIFF.</translation>
    </message>
    <message>
        <source>Saving %1...</source>
        <translation>Сохранение %1...</translation>
    </message>
    <message>
        <source>This panorama is too large for the clipboard (%1 × %2 pixels). Crop it, or save it as a file.</source>
        <translation>Эта панорама слишком велика для буфера обмена (%1 × %2 пикселей). Обрежьте её или сохраните в файл.</translation>
    </message>
</context>
<context>
    <name>PhotoListDelegate</name>
    <message>
        <source>Not in the panorama</source>
        <translation>Не в панораме</translation>
    </message>
</context>
<context>
    <name>ProjectFile</name>
    <message>
        <source>Cannot open %1: it is not a Lumivane project.</source>
        <translation>Не удаётся открыть %1: это не проект Lumivane.</translation>
    </message>
    <message>
        <source>Cannot open %1: it was saved by a newer version of Lumivane.</source>
        <translation>Не удаётся открыть %1: проект сохранён более новой версией Lumivane.</translation>
    </message>
    <message>
        <source>Cannot open %1: the project is damaged.</source>
        <translation>Не удаётся открыть %1: проект повреждён.</translation>
    </message>
</context>
<context>
    <name>QualityDlg</name>
    <message>
        <source>Quality</source>
        <translation>Качество</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
</context>
<context>
    <name>StitcherDlg</name>
    <message>
        <source>Stitcher Properties</source>
        <translation>Параметры склейки</translation>
    </message>
    <message>
        <source>Warp surface</source>
        <translation>Поверхность проекции</translation>
    </message>
    <message>
        <source>Plane</source>
        <translation>Плоская</translation>
    </message>
    <message>
        <source>Cylindrical</source>
        <translation>Цилиндрическая</translation>
    </message>
    <message>
        <source>Spherical</source>
        <translation>Сферическая</translation>
    </message>
    <message>
        <source>Fisheye</source>
        <translation>Рыбий глаз</translation>
    </message>
    <message>
        <source>Stereographic</source>
        <translation>Стереографическая</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>Crop to the filled area</source>
        <translation>Обрезать по заполненной области</translation>
    </message>
</context>
<context>
    <name>StitchClock</name>
    <message>
        <source>Elapsed %1</source>
        <translation>Прошло %1</translation>
    </message>
    <message>
        <source>%1, about %2 left</source>
        <translation>%1, осталось около %2</translation>
    </message>
</context>
<context>
    <name>OutputGuard</name>
    <message>
        <source>Will not write to %1: it is a symbolic link.</source>
        <translation>Запись в %1 не выполняется: это символическая ссылка.</translation>
    </message>
    <message>
        <source>Will not write to %1: it is a folder.</source>
        <translation>Запись в %1 не выполняется: это папка.</translation>
    </message>
    <message>
        <source>Will not write to %1: it is not a plain file.</source>
        <translation>Запись в %1 не выполняется: это не обычный файл.</translation>
    </message>
    <message>
        <source>Will not write over %1: it exists already (--force replaces it).</source>
        <translation>%1 не перезаписывается: файл уже существует (--force заменит его).</translation>
    </message>
    <message>
        <source>Will not write over %1: it is one of the panorama&apos;s photos.</source>
        <translation>%1 не перезаписывается: это одна из фотографий панорамы.</translation>
    </message>
    <message>
        <source>Will not write over %1: it is the project the panorama is drawn from.</source>
        <translation>%1 не перезаписывается: это проект, по которому строится панорама.</translation>
    </message>
    <message>
        <source>Will not write over %1: the panorama is written there.</source>
        <translation>%1 не перезаписывается: туда записывается панорама.</translation>
    </message>
    <message>
        <source>Will not write over %1: another panorama is written there.</source>
        <translation>%1 не перезаписывается: туда записывается другая панорама.</translation>
    </message>
</context>
<context>
    <name>ImageListWidget</name>
    <message numerus="yes">
        <source>Not in a panorama: %n photo(s)</source>
        <translation>
            <numerusform>Вне панорам: %n фотография</numerusform>
            <numerusform>Вне панорам: %n фотографии</numerusform>
            <numerusform>Вне панорам: %n фотографий</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Not grouped yet: %n photo(s)</source>
        <translation>
            <numerusform>Ещё не сгруппированы: %n фотография</numerusform>
            <numerusform>Ещё не сгруппированы: %n фотографии</numerusform>
            <numerusform>Ещё не сгруппированы: %n фотографий</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Panorama %1: %n photo(s)</source>
        <translation>
            <numerusform>Панорама %1: %n фотография</numerusform>
            <numerusform>Панорама %1: %n фотографии</numerusform>
            <numerusform>Панорама %1: %n фотографий</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>StitchAllDlg</name>
    <message>
        <source>Browse...</source>
        <translation>Обзор...</translation>
    </message>
    <message>
        <source>Folder</source>
        <translation>Папка</translation>
    </message>
    <message>
        <source>Format</source>
        <translation>Формат</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>Stitch All</source>
        <translation>Склеить все</translation>
    </message>
    <message numerus="yes">
        <source>Stitch %n panorama(s) one after another and save each in this folder, named after its first photo.</source>
        <translation>
            <numerusform>Склеить %n панораму и сохранить её в этой папке под именем её первой фотографии.</numerusform>
            <numerusform>Склеить %n панорамы одну за другой и сохранить каждую в этой папке под именем её первой фотографии.</numerusform>
            <numerusform>Склеить %n панорам одну за другой и сохранить каждую в этой папке под именем её первой фотографии.</numerusform>
        </translation>
    </message>
    <message>
        <source>Save the Panoramas In</source>
        <translation>Сохранить панорамы в</translation>
    </message>
</context>
</TS>
