<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja_JP" sourcelanguage="en">
<context>
    <name>BatchDetector</name>
    <message>
        <source>%1 of %2 panoramas could not be written.</source>
        <translation>%2 個のパノラマのうち %1 個を書き出せませんでした。</translation>
    </message>
    <message>
        <source>Panorama %1 of %2</source>
        <translation>パノラマ %1 / %2</translation>
    </message>
    <message numerus="yes">
        <source>Found %n panorama(s)</source>
        <translation>
            <numerusform>%n 個のパノラマが見つかりました</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>No panorama in %1: no two of its %n photo(s) overlap as a panorama&apos;s do.</source>
        <translation>
            <numerusform>%1 にパノラマはありません: %n 枚の写真のうち、パノラマのように重なる 2 枚がありません。</numerusform>
        </translation>
    </message>
    <message>
        <source>Left out %1: it is not a photo that can be read.</source>
        <translation>%1 を除外しました: 読み込める写真ではありません。</translation>
    </message>
    <message>
        <source>Comparing photos</source>
        <translation>写真を比較しています</translation>
    </message>
    <message>
        <source>Reading photos</source>
        <translation>写真を読み込んでいます</translation>
    </message>
    <message numerus="yes">
        <source>Looking for panoramas among %n photo(s)</source>
        <translation>
            <numerusform>%n 枚の写真からパノラマを探しています</numerusform>
        </translation>
    </message>
    <message>
        <source>No folder %1 to write the panoramas into.</source>
        <translation>パノラマを書き出すフォルダー %1 がありません。</translation>
    </message>
    <message>
        <source>No folder %1.</source>
        <translation>フォルダー %1 がありません。</translation>
    </message>
</context>
<context>
    <name>AdjustPanel</name>
    <message>
        <source>Plane</source>
        <translation>平面</translation>
    </message>
    <message>
        <source>Cylindrical</source>
        <translation>円筒形</translation>
    </message>
    <message>
        <source>Spherical</source>
        <translation>球形</translation>
    </message>
    <message>
        <source>Fisheye</source>
        <translation>魚眼</translation>
    </message>
    <message>
        <source>Stereographic</source>
        <translation>ステレオ投影</translation>
    </message>
    <message>
        <source>Mercator</source>
        <translation>メルカトル</translation>
    </message>
    <message>
        <source>Panini</source>
        <translation>パニーニ</translation>
    </message>
    <message>
        <source>Level</source>
        <translation>水平にする</translation>
    </message>
    <message>
        <source>Level the horizon from the cameras</source>
        <translation>カメラから地平線を水平にします</translation>
    </message>
    <message>
        <source>Turn Left</source>
        <translation>左に回転</translation>
    </message>
    <message>
        <source>Turn Right</source>
        <translation>右に回転</translation>
    </message>
    <message>
        <source>Fit</source>
        <translation>合わせる</translation>
    </message>
    <message>
        <source>Centre the photos and fit the surface to them</source>
        <translation>写真を中央に置き、面を写真に合わせます</translation>
    </message>
    <message>
        <source>Straighten</source>
        <translation>まっすぐにする</translation>
    </message>
    <message>
        <source>Draw a line along something that should be level or upright</source>
        <translation>水平または垂直であるべきものに沿って線を引きます</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>適用</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
    </message>
    <message>
        <source>Surface:</source>
        <translation>面:</translation>
    </message>
    <message>
        <source>Yaw:</source>
        <translation>ヨー:</translation>
    </message>
    <message>
        <source>Pitch:</source>
        <translation>ピッチ:</translation>
    </message>
    <message>
        <source>Roll:</source>
        <translation>ロール:</translation>
    </message>
</context>
<context>
    <name>BatchStitcher</name>
    <message>
        <source>Wrote %1: %2 x %3 pixels from %4 of %5 photos.</source>
        <translation>%1 を書き出しました: %2 x %3 ピクセル（%5 枚中 %4 枚の写真から）。</translation>
    </message>
    <message>
        <source>Reading %1 photos</source>
        <translation>%1 枚の写真を読み込んでいます</translation>
    </message>
    <message>
        <source>Left out %1: it overlaps none of the others.</source>
        <translation>%1 を除外しました: 他のどの写真とも重なっていません。</translation>
    </message>
    <message>
        <source>Left out %1: it is too small.</source>
        <translation>%1 を除外しました: 小さすぎます。</translation>
    </message>
    <message>
        <source>Left out %1: it holds too little texture to match.</source>
        <translation>%1 を除外しました: 照合できるだけの模様がありません。</translation>
    </message>
    <message>
        <source>Left out %1: the overlap found with the others is too small.</source>
        <translation>%1 を除外しました: 他の写真との重なりが小さすぎます。</translation>
    </message>
    <message>
        <source>Left out %1: its matches with another photo fail the geometric check.</source>
        <translation>%1 を除外しました: 別の写真との対応点が幾何学的な検査を通りませんでした。</translation>
    </message>
    <message>
        <source>Left out %1: it overlaps only photos that are left out too.</source>
        <translation>%1 を除外しました: 重なっているのは同じく除外された写真だけです。</translation>
    </message>
    <message>
        <source>The filled area is too thin to crop to: writing the whole panorama.</source>
        <translation>埋まった領域が細すぎて切り抜けません: パノラマ全体を書き出します。</translation>
    </message>
    <message>
        <source>Finding features (%1 of %2)</source>
        <translation>特徴点を検出中（%2 枚中 %1 枚）</translation>
    </message>
    <message>
        <source>Comparing photos (pair %1 of %2)</source>
        <translation>写真を比較中（%2 組中 %1 組目）</translation>
    </message>
    <message>
        <source>Matching photos (pair %1 of %2)</source>
        <translation>写真を照合中（%2 組中 %1 組目）</translation>
    </message>
    <message>
        <source>Estimating cameras</source>
        <translation>カメラを推定中</translation>
    </message>
    <message>
        <source>Finding seams</source>
        <translation>つなぎ目を探索中</translation>
    </message>
    <message>
        <source>Blending (%1 of %2)</source>
        <translation>合成中（%2 枚中 %1 枚）</translation>
    </message>
    <message>
        <source>Reading the project %1</source>
        <translation>プロジェクト %1 を読み込んでいます</translation>
    </message>
    <message>
        <source>Saved the project %1.</source>
        <translation>プロジェクト %1 を保存しました。</translation>
    </message>
    <message>
        <source>Left out %1.</source>
        <translation>%1 を除外しました。</translation>
    </message>
    <message>
        <source>Left out %1: it is a copy of %2.</source>
        <translation>%1 を除外しました: %2 のコピーです。</translation>
    </message>
</context>
<context>
    <name>ColourProfile</name>
    <message>
        <source>The colour profile of %1 cannot be used: its colours are taken as sRGB.</source>
        <translation>%1 のカラープロファイルは使用できません。色は sRGB として扱います。</translation>
    </message>
    <message numerus="yes">
        <source>The colour profiles of %n photos cannot be used: their colours are taken as sRGB.</source>
        <translation>
            <numerusform>%n 枚の写真のカラープロファイルは使用できません。色は sRGB として扱います。</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>CommandLine</name>
    <message>
        <source>-o with --detect needs --stitch.</source>
        <translation>--detect で -o を使うには --stitch が必要です。</translation>
    </message>
    <message>
        <source>--stitch --detect needs the folder to write into: -o FOLDER.</source>
        <translation>--stitch --detect には書き出し先のフォルダーが必要です: -o フォルダー。</translation>
    </message>
    <message>
        <source>--detect takes a folder, not photos.</source>
        <translation>--detect にはフォルダーを指定します（写真ではありません）。</translation>
    </message>
    <message>
        <source>folder</source>
        <translation>フォルダー</translation>
    </message>
    <message>
        <source>Find the panoramas among the photos in &lt;folder&gt; and print them, one line per panorama with its photos separated by tabs, then one line per other photo; with --stitch, write each panorama into the -o folder.</source>
        <translation>&lt;フォルダー&gt; 内の写真からパノラマを探して出力します。パノラマごとに 1 行で写真をタブ区切りに、続いてその他の写真を 1 行ずつ。--stitch を付けると、各パノラマを -o のフォルダーに書き出します。</translation>
    </message>
    <message>
        <source>Stitch the photos into a panorama without opening a window.</source>
        <translation>ウィンドウを開かずに写真をパノラマに合成します。</translation>
    </message>
    <message>
        <source>file</source>
        <translation>ファイル</translation>
    </message>
    <message>
        <source>key</source>
        <translation>投影面</translation>
    </message>
    <message>
        <source>Keep the whole panorama instead of cropping it to the largest filled rectangle.</source>
        <translation>最大の埋まった矩形に切り抜かず、パノラマ全体を残します。</translation>
    </message>
    <message>
        <source>JPEG quality from 10 to 100 (default: 80).</source>
        <translation>JPEG 品質 10～100（既定: 80）。</translation>
    </message>
    <message>
        <source>quality</source>
        <translation>品質</translation>
    </message>
    <message>
        <source>Joins overlapping photographs into one panorama.</source>
        <translation>重なり合う写真を1枚のパノラマに合成します。</translation>
    </message>
    <message>
        <source>[photo...]</source>
        <translation>[写真...]</translation>
    </message>
    <message>
        <source>--stitch needs the file to write: -o FILE.</source>
        <translation>--stitch には書き出すファイルが必要です: -o ファイル。</translation>
    </message>
    <message>
        <source>The quality must be a whole number from 10 to 100.</source>
        <translation>品質は 10～100 の整数で指定してください。</translation>
    </message>
    <message>
        <source>Memory a stitch may use, in megabytes (default: what the system has free). Photos too many to match in it, or a panorama too large to compose in it, are refused before the work starts.</source>
        <translation>合成に使ってよいメモリ (MB 単位、既定: システムの空きメモリ)。その中で照合しきれない枚数の写真や、その中で合成しきれない大きさのパノラマは、処理を始める前に断ります。</translation>
    </message>
    <message>
        <source>megabytes</source>
        <translation>MB</translation>
    </message>
    <message>
        <source>--memory needs a whole number of megabytes, not %1.</source>
        <translation>--memory には MB 単位の整数を指定してください (%1 ではなく)。</translation>
    </message>
    <message>
        <source>A panorama needs at least two photos.</source>
        <translation>パノラマには少なくとも 2 枚の写真が必要です。</translation>
    </message>
    <message>
        <source>Projection surface: plane, cylindrical, spherical, fisheye, stereographic, mercator or panini (default: spherical; for --project: the project&apos;s).</source>
        <translation>投影面: plane、cylindrical、spherical、fisheye、stereographic、mercator、panini のいずれか (既定: spherical。--project ではプロジェクトの投影面)。</translation>
    </message>
    <message>
        <source>With --stitch, also save the panorama as a project in &lt;file&gt; (*.lumivane).</source>
        <translation>--stitch と併せて、パノラマをプロジェクトとして &lt;file&gt; にも保存します (*.lumivane)。</translation>
    </message>
    <message>
        <source>Draw the panorama of the project &lt;file&gt; without opening a window; the photos are not aligned again.</source>
        <translation>ウィンドウを開かずにプロジェクト &lt;file&gt; のパノラマを描画します。写真の位置合わせはやり直しません。</translation>
    </message>
    <message>
        <source>With --project, turn the panorama&apos;s view to &lt;degrees&gt; right (negative: left).</source>
        <translation>--project と併せて、パノラマの視線を右へ &lt;degrees&gt; 度回します (負の値は左)。</translation>
    </message>
    <message>
        <source>degrees</source>
        <translation>度</translation>
    </message>
    <message>
        <source>With --project, tilt the view to &lt;degrees&gt; up (negative: down).</source>
        <translation>--project と併せて、視線を上へ &lt;degrees&gt; 度傾けます (負の値は下)。</translation>
    </message>
    <message>
        <source>With --project, roll the view &lt;degrees&gt; clockwise (negative: anticlockwise).</source>
        <translation>--project と併せて、視野を時計回りに &lt;degrees&gt; 度回転します (負の値は反時計回り)。</translation>
    </message>
    <message>
        <source>Photos to list in the window, or to stitch with --stitch; or a project (*.lumivane) to open in the window.</source>
        <translation>ウィンドウの一覧に入れる写真、または --stitch でつなぎ合わせる写真。あるいはウィンドウで開くプロジェクト (*.lumivane)。</translation>
    </message>
    <message>
        <source>Unknown surface %1: use plane, cylindrical, spherical, fisheye, stereographic, mercator or panini.</source>
        <translation>不明な投影面 %1 です。plane、cylindrical、spherical、fisheye、stereographic、mercator、panini のいずれかを指定してください。</translation>
    </message>
    <message>
        <source>--project needs the file to write: -o FILE.</source>
        <translation>--project には書き出すファイルが必要です: -o FILE。</translation>
    </message>
    <message>
        <source>--%1 needs an angle in degrees, not %2.</source>
        <translation>--%1 には度単位の角度が必要です (%2 ではなく)。</translation>
    </message>
    <message>
        <source>--project draws the photos its project names: name no photos with it.</source>
        <translation>--project はプロジェクトに記された写真を描画します。写真を一緒に指定しないでください。</translation>
    </message>
    <message>
        <source>Write the panorama to &lt;file&gt;; its extension names the format (jpg, png, tif or bmp). A file that exists is not replaced without --force, and never one of the photos. With --detect, the folder to write the panoramas into.</source>
        <translation>パノラマを &lt;ファイル&gt; に書き出します。拡張子で形式が決まります（jpg、png、tif、bmp）。既存のファイルは --force を指定したときだけ置き換え、写真そのものは決して置き換えません。--detect では、パノラマを書き出すフォルダーです。</translation>
    </message>
    <message>
        <source>Replace output files that exist already (the panorama, the project, or with --detect the panoramas). A photo being read, a link, a folder or anything else but a plain file is never replaced.</source>
        <translation>既に存在する出力ファイル（パノラマ、プロジェクト、--detect ではパノラマ）を置き換えます。読み込む写真、リンク、フォルダー、通常のファイル以外のものは決して置き換えません。</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>Add Images</source>
        <translation>画像を追加</translation>
    </message>
    <message>
        <source>Add images</source>
        <translation>画像を追加します</translation>
    </message>
    <message>
        <source>Remove Selected Image</source>
        <translation>選択した画像を削除</translation>
    </message>
    <message>
        <source>Remove selected file from the list</source>
        <translation>選択したファイルをリストから削除します</translation>
    </message>
    <message>
        <source>Clear List</source>
        <translation>リストをクリア</translation>
    </message>
    <message>
        <source>Remove all files from the list</source>
        <translation>リストからすべてのファイルを削除します</translation>
    </message>
    <message>
        <source>Save As...</source>
        <translation>名前を付けて保存...</translation>
    </message>
    <message>
        <source>Save the image under a new name</source>
        <translation>画像を新しい名前で保存します</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>閉じる</translation>
    </message>
    <message>
        <source>Close this image</source>
        <translation>この画像を閉じます</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>終了</translation>
    </message>
    <message>
        <source>Exit the application</source>
        <translation>アプリケーションを終了します</translation>
    </message>
    <message>
        <source>Copy to Clipboard</source>
        <translation>クリップボードにコピー</translation>
    </message>
    <message>
        <source>Copy image to clipboard</source>
        <translation>画像をクリップボードにコピーします</translation>
    </message>
    <message>
        <source>Stitch</source>
        <translation>合成</translation>
    </message>
    <message>
        <source>Crop</source>
        <translation>トリミング</translation>
    </message>
    <message>
        <source>Zoom In</source>
        <translation>拡大</translation>
    </message>
    <message>
        <source>Normal View</source>
        <translation>等倍表示</translation>
    </message>
    <message>
        <source>Zoom Out</source>
        <translation>縮小</translation>
    </message>
    <message>
        <source>Zoom to Fit</source>
        <translation>ウィンドウに合わせる</translation>
    </message>
    <message>
        <source>About</source>
        <translation>バージョン情報</translation>
    </message>
    <message>
        <source>Show the application&apos;s About box</source>
        <translation>アプリケーションのバージョン情報を表示します</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>ヘルプ</translation>
    </message>
    <message>
        <source>Show the application&apos;s Help</source>
        <translation>アプリケーションのヘルプを表示します</translation>
    </message>
    <message>
        <source>File</source>
        <translation>ファイル</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>編集</translation>
    </message>
    <message>
        <source>View</source>
        <translation>表示</translation>
    </message>
    <message>
        <source>Images</source>
        <translation>画像</translation>
    </message>
    <message>
        <source>Ready</source>
        <translation>準備完了</translation>
    </message>
    <message>
        <source>Open Image</source>
        <translation>画像を開く</translation>
    </message>
    <message>
        <source>Cannot read file %1.</source>
        <translation>%1を読み込めません</translation>
    </message>
    <message>
        <source>Stitching...</source>
        <translation>合成中...</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
    </message>
    <message>
        <source>Cannot stitch, not enough key points.</source>
        <translation>特徴点が足りないため合成できません</translation>
    </message>
    <message>
        <source>Cannot stitch, not enough memory for a panorama this large.</source>
        <translation>メモリが足りないため、この大きさのパノラマは合成できません</translation>
    </message>
    <message>
        <source>Cannot stitch, not enough free disk space for a panorama this large: it needs %1 in %2.</source>
        <translation>ディスクの空き容量が足りないため、この大きさのパノラマは合成できません。%2 に %1 必要です。</translation>
    </message>
    <message>
        <source>Cannot stitch, the panorama is too large.</source>
        <translation>パノラマが大きすぎるため合成できません</translation>
    </message>
    <message>
        <source>Cannot stitch, matching this many photos at once would need about %L1 MB of memory, more than the %L2 MB free. Stitch them in smaller sets.</source>
        <translation>合成できません。これだけの枚数の写真を一度に照合するには約 %L1 MB のメモリが必要で、空いている %L2 MB を超えます。もっと少ない枚数ずつ合成してください。</translation>
    </message>
    <message>
        <source>Cannot stitch, the stitching library failed: %1</source>
        <translation>合成ライブラリでエラーが発生したため合成できません: %1</translation>
    </message>
    <message>
        <source>Save As</source>
        <translation>名前を付けて保存</translation>
    </message>
    <message>
        <source>Cannot write file %1.</source>
        <translation>%1を書き込めません</translation>
    </message>
    <message>
        <source>File saved</source>
        <translation>ファイルを保存しました。</translation>
    </message>
    <message>
        <source>The image has been modified.
Do you want to save your changes?</source>
        <translation>画像は変更されています。
変更を保存しますか？</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>はい</translation>
    </message>
    <message>
        <source>No</source>
        <translation>いいえ</translation>
    </message>
    <message>
        <source>%1 × %2 pixels</source>
        <translation>%1 × %2 ピクセル</translation>
    </message>
    <message numerus="yes">
        <source>%n photo(s)</source>
        <translation>
            <numerusform>写真 %n 枚</numerusform>
        </translation>
    </message>
    <message>
        <source>%1%</source>
        <translation>%1%</translation>
    </message>
    <message>
        <source>Stop Loading</source>
        <translation>読み込みを中止</translation>
    </message>
    <message>
        <source>Stop adding photos; those already listed stay</source>
        <translation>写真の追加を中止します。一覧にある写真はそのまま残ります</translation>
    </message>
    <message>
        <source>Loading photos: %1 of %2</source>
        <translation>写真を読み込み中: %2 枚中 %1 枚</translation>
    </message>
    <message>
        <source>Loading stopped</source>
        <translation>読み込みを中止しました</translation>
    </message>
    <message>
        <source>Cancelling...</source>
        <translation>キャンセルしています...</translation>
    </message>
    <message>
        <source>Finding features (%1 of %2)</source>
        <translation>特徴点を検出中 (%1 / %2)</translation>
    </message>
    <message>
        <source>Comparing photos (pair %1 of %2)</source>
        <translation>写真を比較中 (%1 / %2 組)</translation>
    </message>
    <message>
        <source>Matching photos (pair %1 of %2)</source>
        <translation>写真を照合中 (%1 / %2 組)</translation>
    </message>
    <message>
        <source>Estimating cameras</source>
        <translation>カメラを推定中</translation>
    </message>
    <message>
        <source>Finding seams</source>
        <translation>継ぎ目を検出中</translation>
    </message>
    <message>
        <source>Blending (%1 of %2)</source>
        <translation>ブレンド中 (%1 / %2)</translation>
    </message>
    <message>
        <source>Stitched %1 of %2 photos.</source>
        <translation>%2 枚中 %1 枚の写真をつなぎ合わせました。</translation>
    </message>
    <message>
        <source>The crop starts on the whole panorama: the filled area would keep less than half of it.</source>
        <translation>切り抜きはパノラマ全体から始まります。塗りつぶされた領域では半分未満しか残りません。</translation>
    </message>
    <message>
        <source>Not in the panorama: it overlaps none of the others</source>
        <translation>パノラマに含まれていません: 他のどの写真とも重なっていません</translation>
    </message>
    <message>
        <source>Not in the panorama: it is too small to match (less than %1 pixels on a side)</source>
        <translation>パノラマに含まれていません: 照合するには小さすぎます (一辺が %1 ピクセル未満)</translation>
    </message>
    <message>
        <source>Not in the panorama: it holds too little texture to match (sky, water or a plain wall)</source>
        <translation>パノラマに含まれていません: 照合できるだけの模様がありません (空、水面、平らな壁など)</translation>
    </message>
    <message>
        <source>Not in the panorama: the overlap found with the others is too small to place it</source>
        <translation>パノラマに含まれていません: 他の写真との重なりが小さすぎて配置できません</translation>
    </message>
    <message>
        <source>Not in the panorama: it matched another photo, but the matches do not fit a turn of the camera</source>
        <translation>パノラマに含まれていません: 別の写真と対応しましたが、対応点がカメラの回転と合いません</translation>
    </message>
    <message>
        <source>Not in the panorama: it overlaps only photos that are left out too</source>
        <translation>パノラマに含まれていません: 重なっているのは同じく除外された写真だけです</translation>
    </message>
    <message>
        <source>A panorama is being stitched.
Do you want to cancel it and close?</source>
        <translation>パノラマをつなぎ合わせています。
キャンセルして閉じますか?</translation>
    </message>
    <message>
        <source>The settings will not be saved: %1 is locked or cannot be read.</source>
        <translation>設定は保存されません。%1 がロックされているか、読み取れません。</translation>
    </message>
    <message>
        <source>The help page is not installed.</source>
        <translation>ヘルプページがインストールされていません。</translation>
    </message>
    <message>
        <source>Untitled panorama</source>
        <translation>無題のパノラマ</translation>
    </message>
    <message>
        <source>The panorama has not been saved.
Do you want to save it?</source>
        <translation>パノラマはまだ保存されていません。
保存しますか?</translation>
    </message>
    <message>
        <source>%1 × %2 of %3 × %4 pixels</source>
        <translation>%3 × %4 ピクセル中 %1 × %2</translation>
    </message>
    <message>
        <source>Lumivane projects (*.%1)</source>
        <translation>Lumivane プロジェクト (*.%1)</translation>
    </message>
    <message>
        <source>Save Project</source>
        <translation>プロジェクトを保存</translation>
    </message>
    <message>
        <source>Project saved</source>
        <translation>プロジェクトを保存しました</translation>
    </message>
    <message>
        <source>Open Project</source>
        <translation>プロジェクトを開く</translation>
    </message>
    <message>
        <source>Opening project...</source>
        <translation>プロジェクトを開いています...</translation>
    </message>
    <message>
        <source>Not in the panorama the project was saved with</source>
        <translation>プロジェクト保存時のパノラマには含まれていません</translation>
    </message>
    <message>
        <source>Opened project %1.</source>
        <translation>プロジェクト %1 を開きました。</translation>
    </message>
    <message>
        <source>Open Project...</source>
        <translation>プロジェクトを開く...</translation>
    </message>
    <message>
        <source>Open a saved project and draw its panorama</source>
        <translation>保存したプロジェクトを開いてパノラマを描画します</translation>
    </message>
    <message>
        <source>Save Project...</source>
        <translation>プロジェクトを保存...</translation>
    </message>
    <message>
        <source>Save the panorama&apos;s alignment, photos and frame as a project</source>
        <translation>パノラマの位置合わせ、写真、枠をプロジェクトとして保存します</translation>
    </message>
    <message>
        <source>Adjust Panorama</source>
        <translation>パノラマを調整</translation>
    </message>
    <message>
        <source>Turn, level, re-centre or re-project the panorama</source>
        <translation>パノラマを回転、水平化、再中央化、または再投影します</translation>
    </message>
    <message>
        <source>Undo Adjustment</source>
        <translation>調整を元に戻す</translation>
    </message>
    <message>
        <source>Take back the last applied adjustment</source>
        <translation>最後に適用した調整を取り消します</translation>
    </message>
    <message>
        <source>Adjust</source>
        <translation>調整</translation>
    </message>
    <message>
        <source>Preparing the preview...</source>
        <translation>プレビューを準備しています...</translation>
    </message>
    <message>
        <source>Applying the adjustment...</source>
        <translation>調整を適用しています...</translation>
    </message>
    <message>
        <source>Drag to re-centre, Shift+drag or right-drag to roll</source>
        <translation>ドラッグで中央を変更、Shift+ドラッグまたは右ドラッグでロール</translation>
    </message>
    <message>
        <source>About %1 × %2 pixels when applied</source>
        <translation>適用後は約 %1 × %2 ピクセル</translation>
    </message>
    <message>
        <source>Redo Adjustment</source>
        <translation>調整をやり直す</translation>
    </message>
    <message>
        <source>Apply again the adjustment last taken back</source>
        <translation>最後に取り消した調整をもう一度適用します</translation>
    </message>
    <message>
        <source>Left out as copies of other photos in the list: %1.</source>
        <translation>リスト内の他の写真のコピーとして除外: %1 枚。</translation>
    </message>
    <message>
        <source>Not in the panorama again: a copy of photo %1 in the list (%2)</source>
        <translation>パノラマに重ねて入れていません: リストの写真 %1 のコピーです（%2）</translation>
    </message>
    <message>
        <source>Cannot stitch, the photos are copies of one another: a panorama needs two different photos.</source>
        <translation>写真が互いのコピーのため合成できません。パノラマには異なる写真が 2 枚以上必要です</translation>
    </message>
    <message>
        <source>Add Folder...</source>
        <translation>フォルダーを追加...</translation>
    </message>
    <message>
        <source>Add every photo of a folder and find the panoramas among them</source>
        <translation>フォルダー内のすべての写真を追加し、その中からパノラマを見つけます</translation>
    </message>
    <message>
        <source>Group into Panoramas</source>
        <translation>パノラマごとにグループ化</translation>
    </message>
    <message>
        <source>Show the photos grouped into the panoramas found among them</source>
        <translation>写真を、その中で見つかったパノラマごとにまとめて表示します</translation>
    </message>
    <message>
        <source>Merge Panoramas</source>
        <translation>パノラマを結合</translation>
    </message>
    <message>
        <source>Make one panorama of the selected photos and the panoramas they are in</source>
        <translation>選択した写真とそれらが属するパノラマを 1 つのパノラマにまとめます</translation>
    </message>
    <message>
        <source>Split Panorama</source>
        <translation>パノラマを分割</translation>
    </message>
    <message>
        <source>Make the current photo and those after it in its panorama a panorama of their own</source>
        <translation>現在の写真とそのパノラマ内でそれ以降の写真を別のパノラマにします</translation>
    </message>
    <message>
        <source>Stitch All...</source>
        <translation>すべて合成...</translation>
    </message>
    <message>
        <source>Stitch every panorama of the list and save each in a folder</source>
        <translation>リスト内のすべてのパノラマを合成し、それぞれフォルダーに保存します</translation>
    </message>
    <message>
        <source>Stop Finding Panoramas</source>
        <translation>パノラマの検出を中止</translation>
    </message>
    <message>
        <source>Stop grouping the photos; they stay in the list</source>
        <translation>写真のグループ化を中止します。写真はリストに残ります</translation>
    </message>
    <message>
        <source>Add Folder</source>
        <translation>フォルダーを追加</translation>
    </message>
    <message>
        <source>No photos in %1.</source>
        <translation>%1 に写真がありません。</translation>
    </message>
    <message>
        <source>Finding panoramas: reading %1 of %2 photos</source>
        <translation>パノラマを検出中: 写真を読み込み中 (%2 枚中 %1 枚)</translation>
    </message>
    <message>
        <source>Finding panoramas: comparing %1 of %2 pairs</source>
        <translation>パノラマを検出中: 組を比較中 (%2 組中 %1 組)</translation>
    </message>
    <message numerus="yes">
        <source>Found %n panorama(s).</source>
        <translation>
            <numerusform>%n 個のパノラマが見つかりました。</numerusform>
        </translation>
    </message>
    <message>
        <source>Finding panoramas stopped</source>
        <translation>パノラマの検出を中止しました</translation>
    </message>
    <message>
        <source>%1, %2</source>
        <comment>photos, panoramas</comment>
        <translation>%1、%2</translation>
    </message>
    <message numerus="yes">
        <source>%n panorama(s)</source>
        <translation>
            <numerusform>パノラマ %n 個</numerusform>
        </translation>
    </message>
    <message>
        <source>Cannot write into the folder %1.</source>
        <translation>フォルダー %1 に書き込めません。</translation>
    </message>
    <message>
        <source>Panorama %1 of %2</source>
        <translation>パノラマ %1 / %2</translation>
    </message>
    <message>
        <source>Panorama %1 (%2): %3</source>
        <translation>パノラマ %1 (%2): %3</translation>
    </message>
    <message numerus="yes">
        <source>Wrote %1 of %n panorama(s) to %2.</source>
        <translation>
            <numerusform>%n 個中 %1 個のパノラマを %2 に書き込みました。</numerusform>
        </translation>
    </message>
    <message>
        <source>Stitch All was cancelled.</source>
        <translation>すべての合成を中止しました。</translation>
    </message>
    <message numerus="yes">
        <source>Wrote %n panorama(s).</source>
        <translation>
            <numerusform>%n 個のパノラマを書き込みました。</numerusform>
        </translation>
    </message>
    <message>
        <source>A JPEG file holds at most %1 pixels on a side, and this panorama is %2 × %3 pixels. Save it as TIFF instead.</source>
        <translation>JPEG ファイルの一辺は最大 %1 ピクセルですが、このパノラマは %2 × %3 ピクセルあります。代わりに TIFF で保存してください。</translation>
    </message>
    <message>
        <source>This panorama is too large to save as %1 (%2 × %3 pixels). Save it as TIFF instead.</source>
        <translation>このパノラマは大きすぎて %1 では保存できません (%2 × %3 ピクセル)。代わりに TIFF で保存してください。</translation>
    </message>
    <message>
        <source>Saving %1...</source>
        <translation>%1 を保存しています...</translation>
    </message>
    <message>
        <source>This panorama is too large for the clipboard (%1 × %2 pixels). Crop it, or save it as a file.</source>
        <translation>このパノラマはクリップボードには大きすぎます (%1 × %2 ピクセル)。切り抜くか、ファイルとして保存してください。</translation>
    </message>
</context>
<context>
    <name>PhotoListDelegate</name>
    <message>
        <source>Not in the panorama</source>
        <translation>パノラマに含まれていません</translation>
    </message>
</context>
<context>
    <name>ProjectFile</name>
    <message>
        <source>Cannot open %1: it is not a Lumivane project.</source>
        <translation>%1 を開けません: Lumivane のプロジェクトではありません。</translation>
    </message>
    <message>
        <source>Cannot open %1: it was saved by a newer version of Lumivane.</source>
        <translation>%1 を開けません: より新しいバージョンの Lumivane で保存されています。</translation>
    </message>
    <message>
        <source>Cannot open %1: the project is damaged.</source>
        <translation>%1 を開けません: プロジェクトが壊れています。</translation>
    </message>
</context>
<context>
    <name>QualityDlg</name>
    <message>
        <source>Quality</source>
        <translation>画像品質</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
    </message>
</context>
<context>
    <name>StitcherDlg</name>
    <message>
        <source>Stitcher Properties</source>
        <translation>合成のプロパティ</translation>
    </message>
    <message>
        <source>Warp surface</source>
        <translation>投影面</translation>
    </message>
    <message>
        <source>Plane</source>
        <translation>平面</translation>
    </message>
    <message>
        <source>Cylindrical</source>
        <translation>円筒形</translation>
    </message>
    <message>
        <source>Spherical</source>
        <translation>球形</translation>
    </message>
    <message>
        <source>Fisheye</source>
        <translation>魚眼</translation>
    </message>
    <message>
        <source>Stereographic</source>
        <translation>ステレオ投影</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
    </message>
    <message>
        <source>Crop to the filled area</source>
        <translation>塗りつぶされた領域に切り抜く</translation>
    </message>
</context>
<context>
    <name>StitchClock</name>
    <message>
        <source>Elapsed %1</source>
        <translation>経過 %1</translation>
    </message>
    <message>
        <source>%1, about %2 left</source>
        <translation>%1、残り約 %2</translation>
    </message>
</context>
<context>
    <name>OutputGuard</name>
    <message>
        <source>Will not write to %1: it is a symbolic link.</source>
        <translation>%1 には書き込みません: シンボリックリンクです。</translation>
    </message>
    <message>
        <source>Will not write to %1: it is a folder.</source>
        <translation>%1 には書き込みません: フォルダーです。</translation>
    </message>
    <message>
        <source>Will not write to %1: it is not a plain file.</source>
        <translation>%1 には書き込みません: 通常のファイルではありません。</translation>
    </message>
    <message>
        <source>Will not write over %1: it exists already (--force replaces it).</source>
        <translation>%1 は上書きしません: すでに存在します（--force で置き換えます）。</translation>
    </message>
    <message>
        <source>Will not write over %1: it is one of the panorama&apos;s photos.</source>
        <translation>%1 は上書きしません: パノラマの写真の一つです。</translation>
    </message>
    <message>
        <source>Will not write over %1: it is the project the panorama is drawn from.</source>
        <translation>%1 は上書きしません: パノラマの元になるプロジェクトです。</translation>
    </message>
    <message>
        <source>Will not write over %1: the panorama is written there.</source>
        <translation>%1 は上書きしません: パノラマの書き出し先です。</translation>
    </message>
    <message>
        <source>Will not write over %1: another panorama is written there.</source>
        <translation>%1 は上書きしません: 別のパノラマの書き出し先です。</translation>
    </message>
</context>
<context>
    <name>ImageListWidget</name>
    <message numerus="yes">
        <source>Not in a panorama: %n photo(s)</source>
        <translation>
            <numerusform>パノラマに含まれない写真: %n 枚</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Not grouped yet: %n photo(s)</source>
        <translation>
            <numerusform>まだグループ分けされていない写真: %n 枚</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Panorama %1: %n photo(s)</source>
        <translation>
            <numerusform>パノラマ %1: 写真 %n 枚</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>StitchAllDlg</name>
    <message>
        <source>Browse...</source>
        <translation>参照...</translation>
    </message>
    <message>
        <source>Folder</source>
        <translation>フォルダー</translation>
    </message>
    <message>
        <source>Format</source>
        <translation>形式</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
    </message>
    <message>
        <source>Stitch All</source>
        <translation>すべて合成</translation>
    </message>
    <message numerus="yes">
        <source>Stitch %n panorama(s) one after another and save each in this folder, named after its first photo.</source>
        <translation>
            <numerusform>%n 個のパノラマを順に合成し、それぞれ最初の写真の名前を付けてこのフォルダーに保存します。</numerusform>
        </translation>
    </message>
    <message>
        <source>Save the Panoramas In</source>
        <translation>パノラマの保存先</translation>
    </message>
</context>
</TS>
