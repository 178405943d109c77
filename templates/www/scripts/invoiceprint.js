// Printing from the invoice line editor: the editor's lines are posted to the invoice print
// as a table (row 0 the labels, each cell a flag digit and its text) and the HTML between the
// reply's "$new$" and "$end$" lines is opened in a window that prints itself.

// The line record's cells: LineID, LinePos, LineType, ProjectID, PhaseID, PartID, UserName,
// VATcode, ResultUnit, Conto, Txt, Comments, Amount, Price, and the line's value, which the
// print computes. The print goes to the customer: the texts and the money only (the print
// itself never shows the ids, login names or accounts, whatever the widths say).
var invoicePrintLabels = ["", "", "", "", "", "", "", "", "", "", "", "Description", "Quantity", "Price", "Amount"];
var invoicePrintWidths = ["0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "130", "250", "60", "80", "90"];
var invoicePrintAligns = ["left", "left", "left", "left", "left", "left", "left", "left", "left",
                          "left", "left", "left", "right", "right", "right"];
var INVOICE_PRINT_CELLS = 15;

// Whatever the reply holds, no script runs in the print window: it shares the application's
// origin.
var INVOICE_PRINT_POLICY = '<meta http-equiv="Content-Security-Policy" content="script-src \'none\'; object-src \'none\'">';

// A cell as the print reads it: one flag digit (1 bold, 2 italic, 4 underline) and the text,
// without the tabs and line breaks that would split the row.
function invoicePrintCell(flag, text) {
  return String(flag) + String(text == null ? "" : text).replace(/[\t\r\n]+/g, " ");
}

function invoicePrintRow(cells, flag) {
  var out = [];
  for (var i = 0; i < INVOICE_PRINT_CELLS; i++) out.push(invoicePrintCell(flag, cells[i]));
  return out.join("\t");
}

// The print takes at most INVOICE_PRINT_MAX_PAGES pages of at most INVOICE_PRINT_MAX_ROWS rows
// (QZ_InvoicePrint): 20 rows a page, or as many more as the whole document needs to fit.
var INVOICE_PRINT_ROWS = 20, INVOICE_PRINT_MAX_ROWS = 200, INVOICE_PRINT_MAX_PAGES = 100;
function invoicePrintPageSize(rows) {
  return Math.min(INVOICE_PRINT_MAX_ROWS, Math.max(INVOICE_PRINT_ROWS, Math.ceil(rows / INVOICE_PRINT_MAX_PAGES)));
}

function printInvoiceLines(editor) {
  var form = [];
  var isInvoice = editor.word == "Invoice";
  form.push(["TemplateHead", "Invoice_Print_Head.htm"]);
  form.push(["TemplateBody", "Invoice_Print_Body.htm"]);
  form.push(["InvoiceNumber", String(editor.number)]);
  form.push(["InvoiceStatus", String(editor.status)]);
  // The customer and the project are the document's own, and its lines print as stored.
  form.push(["IsInvoice", "1"]);
  form.push(["FillPage", "0"]);
  form.push(["RowsPerPage", String(invoicePrintPageSize(editor.lines.length))]);
  form.push(["ColumnCount", String(INVOICE_PRINT_CELLS)]);
  form.push(["RowCount", String(editor.lines.length)]);
  form.push(["Row", invoicePrintRow(invoicePrintLabels, 1)]);
  for (var i = 0; i < editor.lines.length; i++) {
    var line = editor.lines[i];
    // Summary lines (totals, VAT, rounding, to pay) in bold.
    var type = parseInt(line[2], 10);
    form.push(["Row", invoicePrintRow(line, type >= 10 && type <= 14 ? 1 : 0)]);
  }
  for (var c = 0; c < INVOICE_PRINT_CELLS; c++) {
    form.push(["Width", invoicePrintWidths[c]]);
    form.push(["Align", invoicePrintAligns[c]]);
  }
  var win = window.open("", "InvoicePrint", "width=720,height=800,scrollbars=yes,resizable=yes");
  postFormText("cgi/QZ_InvoicePrint.exe", form)
    .then(function (text) {
      var start = text.indexOf("$new$\n");
      var end = text.lastIndexOf("$end$");
      var html = start < 0 || end < 0 ? text : text.substring(start + 6, end);
      if (html.indexOf("$error$\n") == 0) {
        if (win) win.close();
        alert(html.substring(8));
        return;
      }
      if (!win) return;
      win.document.open();
      win.document.write(INVOICE_PRINT_POLICY + html);
      win.document.close();
      win.focus();
      win.print();
    });
  return isInvoice;
}
