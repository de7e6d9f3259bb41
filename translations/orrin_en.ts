<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="ja">
<context>
    <name>TForm2</name>
    <message>
        <source>無し</source>
        <translation>None</translation>
    </message>
    <message>
        <source>少い</source>
        <translation>Few</translation>
    </message>
    <message>
        <source>普通</source>
        <translation>Normal</translation>
    </message>
    <message>
        <source>多い</source>
        <translation>Many</translation>
    </message>
    <message>
        <source>画面の切り替わる時間</source>
        <translation>Time between pictures</translation>
    </message>
    <message>
        <source>最小</source>
        <translation>Min</translation>
    </message>
    <message>
        <source>最大</source>
        <translation>Max</translation>
    </message>
    <message>
        <source>葉の落下速度</source>
        <translation>Petal fall speed</translation>
    </message>
    <message>
        <source>遅い</source>
        <translation>Slow</translation>
    </message>
    <message>
        <source>早い</source>
        <translation>Fast</translation>
    </message>
    <message>
        <source>キャンセル</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>桜の葉&#x3000;大の有無と量</source>
        <translation>Large cherry petals</translation>
    </message>
    <message>
        <source>桜の葉&#x3000;中の有無と量</source>
        <translation>Medium cherry petals</translation>
    </message>
    <message>
        <source>桜の葉&#x3000;小の有無と量</source>
        <translation>Small cherry petals</translation>
    </message>
    <message>
        <source>写真の設定...</source>
        <translation>Photos...</translation>
    </message>
</context>
<context>
    <name>orrin</name>
    <message>
        <source>ウィンドウを作成できません</source>
        <translation>Cannot create the window</translation>
    </message>
    <message>
        <source>初期化に失敗しました</source>
        <translation>Initialisation failed</translation>
    </message>
    <message>
        <source>DirectXがないか、バージョンが違います</source>
        <translation>The display cannot be used in the way the saver needs</translation>
    </message>
    <message>
        <source>設定を保存できませんでした。</source>
        <translation>The settings could not be saved.</translation>
    </message>
    <message>
        <source>&apos;%s&apos; は整数ではありません</source>
        <translation>&apos;%s&apos; is not a whole number</translation>
    </message>
    <message>
        <source>&apos;%s&apos; の取得に失敗しました</source>
        <translation>Cannot read the setting &apos;%s&apos;</translation>
    </message>
    <message>
        <source>&apos;%s&apos; のデータ型が不正です</source>
        <translation>The setting &apos;%s&apos; has the wrong type</translation>
    </message>
    <message>
        <source>&apos;%s&apos; の設定に失敗しました</source>
        <translation>Cannot write the setting &apos;%s&apos;</translation>
    </message>
    <message>
        <source>ディスプレイを開けません</source>
        <translation>Cannot open the display</translation>
    </message>
</context>
<context>
    <name>PicturesDialog</name>
    <message>
        <source>写真の設定</source>
        <translation>Photos</translation>
    </message>
    <message>
        <source>表示する写真</source>
        <translation>Pictures to show</translation>
    </message>
    <message>
        <source>内蔵の写真</source>
        <translation>Built-in pictures</translation>
    </message>
    <message>
        <source>フォルダの写真</source>
        <translation>Photos from a folder</translation>
    </message>
    <message>
        <source>参照...</source>
        <translation>Browse...</translation>
    </message>
    <message>
        <source>写真の収め方</source>
        <translation>Framing</translation>
    </message>
    <message>
        <source>画面を埋める</source>
        <translation>Fill the screen</translation>
    </message>
    <message>
        <source>全体を表示</source>
        <translation>Whole photo</translation>
    </message>
    <message>
        <source>引き伸ばす</source>
        <translation>Stretch</translation>
    </message>
    <message>
        <source>表示の順番</source>
        <translation>Order</translation>
    </message>
    <message>
        <source>シャッフル</source>
        <translation>Shuffle</translation>
    </message>
    <message>
        <source>名前順</source>
        <translation>By name</translation>
    </message>
    <message>
        <source>キャンセル</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>写真のフォルダを選択</source>
        <translation>Choose a photo folder</translation>
    </message>
    <message>
        <source>写真を探しています...</source>
        <translation>Looking for photos...</translation>
    </message>
    <message>
        <source>写真が見つかりました</source>
        <translation>Photos found</translation>
    </message>
    <message>
        <source>このフォルダには表示できる写真がありません</source>
        <translation>This folder has no photos to show</translation>
    </message>
    <message>
        <source>フォルダがありません</source>
        <translation>There is no such folder</translation>
    </message>
    <message>
        <source>フォルダではありません</source>
        <translation>This is not a folder</translation>
    </message>
    <message>
        <source>フォルダを開けません</source>
        <translation>The folder cannot be opened</translation>
    </message>
    <message>
        <source>フォルダから応答がありません</source>
        <translation>The folder does not answer</translation>
    </message>
    <message>
        <source>フォルダを選んでください</source>
        <translation>Choose a folder</translation>
    </message>
    <message>
        <source>フォルダは / か ~/ から書いてください</source>
        <translation>Write the folder from / or ~/</translation>
    </message>
</context>
</TS>
